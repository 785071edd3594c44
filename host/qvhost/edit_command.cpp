#include "host/qvhost/edit_command.h"

#include "host/avx/avx_host.h"
#include "host/qvhost/frame_io.h"
#include "host/qvhost/plugin_loader.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* const EditUsage =
    "usage: qvhost edit PLUGIN --show SHOW.qvs --input FRAMES [--rate FPS]\n"
    "  edit    open the plug-in's editor over FRAMES (a folder of BMP frames); the show\n"
    "          applied is written to SHOW.qvs. Exit status 0 applied, 1 discarded, 2 error\n";

namespace {

// What a host keeps of an instance's stored show, and the smallest show.
const size_t InstanceBytes = 64000;
const size_t HeaderBytes = 334;
const size_t LengthOffset = 4;

int fail(const std::string& subject, const std::string& what) {
    std::fprintf(stderr, "qvhost: %s: %s\n", subject.c_str(), what.c_str());
    return EditFailed;
}

bool littleEndianMagic(const std::vector<uint8_t>& data) { return data[0] == 0x34 && data[1] == 0x12; }

bool isStoredShow(const std::vector<uint8_t>& data) {
    return data.size() >= HeaderBytes && (littleEndianMagic(data) || (data[0] == 0x12 && data[1] == 0x34));
}

bool readWhole(const std::string& path, std::vector<uint8_t>& data) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

// Beside the target first, then in its place: a failed write keeps the old file.
bool writeReplacing(const std::string& path, const uint8_t* data, size_t size) {
    const std::string temp = path + ".qvhost.tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(data, 1, size, f) == size;
    written = std::fclose(f) == 0 && written;
    if (!written || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

// The frames of the clip by number: the BMP files of a folder in name order.
class NumberedFrames {
public:
    bool Open(const std::string& folder, std::string& error) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*.bmp").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    files_.push_back(folder + "\\" + found.cFileName);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        std::sort(files_.begin(), files_.end());
        if (files_.empty()) {
            error = "no BMP frames in the folder";
            return false;
        }
        if (!ReadBmpFrame(files_[0], frame_, error)) return false;
        width_ = frame_.width;
        height_ = frame_.height;
        number_ = 0;
        return true;
    }
    int32_t Count() const { return static_cast<int32_t>(files_.size()); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // The host library's frame source.
    static int32_t Serve(void* context, int32_t frame, int32_t, void* pixels, int32_t width, int32_t height) {
        return static_cast<NumberedFrames*>(context)->copy(frame, pixels, width, height) ? 1 : 0;
    }

private:
    bool copy(int32_t frame, void* pixels, int32_t width, int32_t height) {
        if (frame < 0 || frame >= Count() || width != width_ || height != height_) return false;
        if (frame != number_) {
            std::string error;
            Frame next;
            if (!ReadBmpFrame(files_[frame], next, error) || next.width != width_ || next.height != height_)
                return false;
            frame_ = std::move(next);
            number_ = frame;
        }
        std::memcpy(pixels, frame_.pixels.data(), frame_.pixels.size());
        return true;
    }

    std::vector<std::string> files_;
    Frame frame_;
    int32_t number_ = -1;
    int32_t width_ = 0, height_ = 0;
};

// The stored show the instance holds, cut to its own length.
bool appliedShow(const avxInstance_v1* instance, std::vector<uint8_t>& show) {
    int32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(avxHostGetInstanceData(instance, &size));
    if (data == nullptr || size < static_cast<int32_t>(HeaderBytes)) return false;
    show.assign(data, data + size);
    if (!isStoredShow(show)) return false;
    const uint8_t* l = data + LengthOffset;
    const uint32_t length = littleEndianMagic(show) ? l[0] | l[1] << 8 | l[2] << 16 | uint32_t(l[3]) << 24
                                                    : l[3] | l[2] << 8 | l[1] << 16 | uint32_t(l[0]) << 24;
    if (length < HeaderBytes || length > show.size()) return false;
    show.resize(length);
    return true;
}

}  // namespace

bool ParseEditOptions(int argc, char** argv, EditOptions& options, std::string& error) {
    if (argc < 1) {
        error = "edit needs a plug-in";
        return false;
    }
    options.plugin = argv[0];
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        const char* value = argv[i + 1];
        if (name == "--show") {
            options.show = value;
        } else if (name == "--input") {
            options.input = value;
        } else if (name == "--rate") {
            char* end = nullptr;
            options.rate = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(options.rate > 0.0 && options.rate < 1000.0)) {
                error = std::string("--rate ") + value + ": not a frame rate";
                return false;
            }
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    if (options.show.empty() || options.input.empty()) {
        error = "edit needs --show and --input";
        return false;
    }
    return true;
}

int RunEdit(const EditOptions& options) {
    std::vector<uint8_t> stored;
    const bool showExists = GetFileAttributesA(options.show.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (showExists) {
        if (!readWhole(options.show, stored)) return fail(options.show, "cannot read the show file");
        if (!isStoredShow(stored)) return fail(options.show, "is not a stored show");
        if (stored.size() < InstanceBytes) stored.resize(InstanceBytes, 0);
    }
    NumberedFrames frames;
    std::string error;
    if (!frames.Open(options.input, error)) return fail(options.input, error);

    LoadedPlugin plugin;
    if (!LoadPlugin(options.plugin.c_str(), plugin)) return EditFailed;
    plugin.startUp();
    avxModel_v1* model = plugin.newModel();
    avxInstance_v1* instance = nullptr;
    int result = EditFailed;
    if (model == nullptr) {
        fail(options.plugin, "avxNewModel_v1 returned no model");
    } else {
        model->Describe();
        model->DefineFormats();
        instance = model->NewInstance();
        if (instance == nullptr) fail(options.plugin, "the model created no instance");
    }
    if (instance != nullptr) {
        // Alternate frames by number exist from host library 1.5 on.
        avxHostSetLibraryVersion(1, 5);
        avxHostCallFacts facts = {1, 0, 0, options.rate, frames.Count(), 0};
        avxHostSetCallFacts(instance, &facts);
        avxHostSetFrameSource(instance, NumberedFrames::Serve, &frames, frames.Width(), frames.Height());
        if (!stored.empty() && !avxHostSetInstanceData(instance, stored.data(), static_cast<int32_t>(stored.size())))
            fail(options.show, "the host cannot keep this show");
        else {
            const avxBounds bounds = {0, 0, frames.Width() - 1, frames.Height() - 1};
            std::vector<uint8_t> show;
            if (!instance->RunEditor(&bounds))
                result = EditDiscarded;
            else if (!appliedShow(instance, show))
                fail(options.plugin, "the applied instance data holds no stored show");
            else if (!writeReplacing(options.show, show.data(), show.size()))
                fail(options.show, "cannot write the show file; it was left as it was");
            else
                result = EditApplied;
        }
        model->DeleteInstance(instance);
    }
    DeleteModel(model);
    plugin.shutDown();
    UnloadPlugin(plugin);
    return result;
}

int RunEditCommand(int argc, char** argv) {
    EditOptions options;
    std::string error;
    if (!ParseEditOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "qvhost: %s\n%s", error.c_str(), EditUsage);
        return EditFailed;
    }
    return RunEdit(options);
}
