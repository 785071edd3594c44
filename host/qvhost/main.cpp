// qvhost: a stand-in host application. Loads a plug-in as a host does and
// drives it through the stand-in host library.
#include "host/avx/avx_host.h"
#include "host/qvhost/edit_command.h"
#include "host/qvhost/plugin_loader.h"
#include "host/qvhost/render_command.h"

#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: qvhost info PLUGIN\n"
                 "  info    load PLUGIN as a host would and print what its model describes\n"
                 "%s",
                 RenderUsage);
    // Exit code 2 marks a wrong command line; a plug-in that cannot be loaded or gives no model
    // ends with 1.
    return 2;
}

// Takes the plug-in through a whole life, from load and start-up to shut-down and unload, and
// prints what was gathered in info only after that.
int runInfo(const char* path) {
    LoadedPlugin plugin;
    if (!LoadPlugin(path, plugin)) return 1;
    plugin.startUp();
    avxModel_v1* model = plugin.newModel();
    if (model == nullptr) {
        std::fprintf(stderr, "qvhost: %s: avxNewModel_v1 returned no model\n", path);
        // Start-up has run by now, so a missing model still needs the matching shut-down, and that
        // before the library is freed.
        plugin.shutDown();
        UnloadPlugin(plugin);
        return 1;
    }
    model->Describe();
    model->DefineFormats();
    avxInstance_v1* instance = model->NewInstance();
    // A null instance is no error here; one that was made has to go before its model does.
    if (instance != nullptr) model->DeleteInstance(instance);

    avxHostModelInfo info;
    // The model has to be asked while it exists; the next call deletes it.
    avxHostDescribeModel(model, &info);
    DeleteModel(model);
    plugin.shutDown();
    UnloadPlugin(plugin);

    std::printf("type: %ld\n", static_cast<long>(info.type));
    std::printf("category: %s\n", info.category);
    std::printf("name: %s\n", info.name);
    std::printf("vendor: %s\n", info.vendor);
    std::printf("version: %.1f\n", info.version);
    for (int i = 0; i < info.formatCount; ++i)
        std::printf("format: colorspace %ld, bit depth %ld, image format %ld\n",
                    static_cast<long>(info.formats[i].colorspace),
                    static_cast<long>(info.formats[i].bitDepth),
                    static_cast<long>(info.formats[i].imgFormat));
    for (int i = 0; i < info.inputCount; ++i)
        std::printf("input: %ld, %s, %s, data type %ld\n", static_cast<long>(info.inputs[i].index),
                    info.inputs[i].name, info.inputs[i].shortName,
                    static_cast<long>(info.inputs[i].dataType));
    for (int i = 0; i < info.outputCount; ++i)
        std::printf("output: %ld, %s, %s, data type %ld\n",
                    static_cast<long>(info.outputs[i].index), info.outputs[i].name,
                    info.outputs[i].shortName, static_cast<long>(info.outputs[i].dataType));
    avxHostMemoryStats stats;
    // Counted after the unload, so these are the blocks the host library still holds on record
    // once the plug-in has had its chance to free them.
    avxHostGetMemoryStats(&stats);
    std::printf("host memory: %lu blocks, %lu bytes still allocated\n",
                static_cast<unsigned long>(stats.liveBlocks),
                static_cast<unsigned long>(stats.liveBytes));
    return 0;
}

}  // namespace

// The first argument picks the command; render and edit get what follows it. For "qvhost render A
// B" argc is 4 and the parser sees the two arguments A and B. An unknown command ends in the usage
// text.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "info") == 0) {
        if (argc != 3) return usage();
        return runInfo(argv[2]);
    }
    if (std::strcmp(argv[1], "render") == 0) {
        RenderOptions options;
        std::string error;
        if (!ParseRenderOptions(argc - 2, argv + 2, options, error)) {
            std::fprintf(stderr, "qvhost: %s\n", error.c_str());
            return usage();
        }
        return RunRender(options);
    }
    if (std::strcmp(argv[1], "edit") == 0) return RunEditCommand(argc - 2, argv + 2);
    return usage();
}
