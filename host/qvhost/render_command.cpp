#include "host/qvhost/render_command.h"

#include "host/avx/avx_host.h"
#include "host/qvhost/plugin_loader.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stored shows open with their magic in either byte order.
const uint8_t kMagic[2][2] = {{0x34, 0x12}, {0x12, 0x34}};
// What an editor apply leaves in the host's project.
const size_t kInstanceDataBytes = 64000;

volatile LONG stopRequested = 0;

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&stopRequested, 1);
    return TRUE;
}

int32_t pollStop(void*) { return stopRequested != 0; }

int fail(const std::string& subject, const std::string& what) {
    std::fprintf(stderr, "qvhost: %s: %s\n", subject.c_str(), what.c_str());
    return 1;
}

bool readShow(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the show file";
        return false;
    }
    data.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    bool magic = data.size() >= 334 && ((data[0] == kMagic[0][0] && data[1] == kMagic[0][1]) ||
                                        (data[0] == kMagic[1][0] && data[1] == kMagic[1][1]));
    if (!magic) {
        error = "is not a stored show";
        return false;
    }
    if (data.size() < kInstanceDataBytes) data.resize(kInstanceDataBytes, 0);
    return true;
}

// The plug-in loaded, started and holding one effect instance.
class HostedEffect {
public:
    ~HostedEffect() {
        if (instance_) model_->DeleteInstance(instance_);
        DeleteModel(model_);
        if (started_) plugin_.shutDown();
        UnloadPlugin(plugin_);
    }

    bool Start(const std::string& path) {
        if (!LoadPlugin(path.c_str(), plugin_)) return false;
        plugin_.startUp();
        started_ = true;
        model_ = plugin_.newModel();
        if (model_ == nullptr) {
            fail(path, "avxNewModel_v1 returned no model");
            return false;
        }
        model_->Describe();
        model_->DefineFormats();
        instance_ = model_->NewInstance();
        if (instance_ == nullptr) {
            fail(path, "the model created no instance");
            return false;
        }
        format_.SetBitDepth(8);
        format_.SetFormat(avxImgFormatRGBA32);
        return true;
    }

    avxInstance_v1* Instance() { return instance_; }

    // One RenderFrame call over `input` into `output` (same size).
    bool Render(Frame& input, Frame& output, const avxHostCallFacts& facts) {
        avxImage* in = avxImage::New();
        avxImage* out = avxImage::New();
        if (!in || !out) {
            if (in) avxImage::Delete(in);
            if (out) avxImage::Delete(out);
            return false;
        }
        output.width = input.width;
        output.height = input.height;
        output.pixels.assign(input.pixels.size(), 0);
        for (avxImage* image : {in, out}) {
            image->SetFormat(&format_);
            image->SetSize(input.width, input.height);
        }
        in->SetData(input.pixels.data());
        out->SetData(output.pixels.data());
        avxHostSetImages(instance_, in, out);
        avxHostSetCallFacts(instance_, &facts);
        avxBounds bounds = {0, 0, input.width - 1, input.height - 1};
        avxBool rendered = instance_->RenderFrame(&bounds);
        avxHostSetImages(instance_, nullptr, nullptr);
        avxImage::Delete(in);
        avxImage::Delete(out);
        return rendered != 0;
    }

private:
    LoadedPlugin plugin_;
    bool started_ = false;
    avxModel_v1* model_ = nullptr;
    avxInstance_v1* instance_ = nullptr;
    avxImageFormat format_;
};

// Rows `parity`, parity + 2, ... of a frame (0: the top field).
void extractField(const Frame& frame, int32_t parity, Frame& field) {
    size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    field.width = frame.width;
    field.height = (frame.height + 1 - parity) / 2;
    field.pixels.resize(rowBytes * field.height);
    for (int32_t y = 0; y < field.height; ++y)
        std::copy_n(&frame.pixels[(2 * y + parity) * rowBytes], rowBytes, &field.pixels[y * rowBytes]);
}

void weaveField(const Frame& field, int32_t parity, Frame& frame) {
    size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    for (int32_t y = 0; y < field.height; ++y)
        std::copy_n(&field.pixels[y * rowBytes], rowBytes, &frame.pixels[(2 * y + parity) * rowBytes]);
}

// Renders one frame of the clip as the host asks for it in this field handling.
bool renderFrame(HostedEffect& effect, const RenderOptions& options, int32_t number, int32_t total,
                 Frame& input, Frame& output) {
    avxHostCallFacts facts = {};
    facts.frameRate = options.rate;
    facts.totalFrames = total;
    facts.currentFrame = number;
    facts.topField = 1;
    if (options.fields == FieldsProgressive) {
        facts.fieldMode = 0;
        facts.field = avxFieldOne;
        return effect.Render(input, output, facts);
    }
    facts.fieldMode = 1;
    if (options.fields == FieldsInterlaced) {
        facts.field = avxFieldBoth;
        return effect.Render(input, output, facts);
    }
    output = input;
    int32_t firstParity = options.fields == FieldsTopFirst ? 0 : 1;
    for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t parity = pass == 0 ? firstParity : 1 - firstParity;
        Frame fieldIn, fieldOut;
        extractField(input, parity, fieldIn);
        if (fieldIn.height == 0) continue;
        facts.field = pass == 0 ? avxFieldOne : avxFieldTwo;
        facts.topField = parity == 0;
        if (!effect.Render(fieldIn, fieldOut, facts)) return false;
        weaveField(fieldOut, parity, output);
    }
    return true;
}

}  // namespace

int RunRender(const RenderOptions& options) {
    std::vector<uint8_t> show;
    std::string error;
    if (!readShow(options.show, show, error)) return fail(options.show, error);

    std::unique_ptr<FrameSource> source(options.input == "-"
                                            ? NewRawSource(options.width, options.height, options.total)
                                            : NewBmpFolderSource(options.input));
    if (!source->Open(error)) return fail(options.input, error);
    int32_t total = options.total > 0 ? options.total : source->Count();
    if (total <= 0) return fail(options.input, "the clip length is unknown (--total N)");
    int32_t last = options.last < 0 || options.last >= total ? total - 1 : options.last;
    if (options.first > last)
        return fail(options.input, "the clip has no frame " + std::to_string(options.first));

    std::unique_ptr<FrameSink> sink(options.output == "-" ? NewRawSink()
                                                          : NewFolderSink(options.output, options.format));
    if (!sink->Open(error)) return fail(options.output, error);

    HostedEffect effect;
    if (!effect.Start(options.plugin)) return 1;
    avxInstance_v1* instance = effect.Instance();
    if (!avxHostSetInstanceData(instance, show.data(), static_cast<int32_t>(show.size())))
        return fail(options.show, "the host cannot keep this show");
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    avxHostSetAbortPoll(instance, pollStop, nullptr);

    Frame input, output;
    int32_t count = last - options.first + 1;
    for (int32_t number = 0; number <= last; ++number) {
        if (!source->Next(input, error)) return fail(options.input, error);
        if (number < options.first) continue;
        if (stopRequested) break;
        if (!renderFrame(effect, options, number, total, input, output)) {
            if (stopRequested) break;
            return fail(options.plugin, "the plug-in failed to render frame " + std::to_string(number));
        }
        if (!sink->Write(number, output, error)) return fail(options.output, error);
        if (!options.quiet)
            std::fprintf(stderr, "\rqvhost: frame %ld, %ld of %ld", static_cast<long>(number),
                         static_cast<long>(number - options.first + 1), static_cast<long>(count));
    }
    if (!options.quiet) std::fprintf(stderr, "\n");
    if (stopRequested) {
        std::fprintf(stderr, "qvhost: stopped\n");
        return 130;
    }
    return 0;
}
