/*
 * Turns the edit command's arguments into options, runs the plug-in's editor over a folder's or a
 * decoder's frames, and writes the show that was applied. RunEditCommand answers --help itself and
 * otherwise passes what ParseEditOptions filled in to RunEdit. RunEdit checks the show file and
 * reads the first frame before it loads the plug-in, so a bad input ends the run before the
 * plug-in's code is called. The rate, frame source and stored show must be set on the instance
 * before RunEditor. RunEdit owns the frames, and they outlive the instance they are served to.
 */
#include "host/qvhost/edit_command.h"

#include "host/avx/avx_host.h"
#include "host/qvhost/clip_frames.h"
#include "host/qvhost/decoder_stream.h"
#include "host/qvhost/folder_stream.h"
#include "host/qvhost/option_values.h"
#include "host/qvhost/plugin_loader.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The cache range and its default are spelled out in this text as well as in EditOptions and the
// EditCache limits, so a change there has to be made here too.
const char* const EditUsage =
    "usage: qvhost edit PLUGIN --show SHOW.qvs --input FRAMES [--rate FPS] [--cache MB]\n"
    "       qvhost edit PLUGIN --show SHOW.qvs --input CLIP --decoder PROGRAM --size WxH\n"
    "                   --total N --clip-rate N/D [--rate FPS] [--cache MB]\n"
    "  edit    open the plug-in's editor over FRAMES (a folder of BMP frames, taken in\n"
    "          numeric order) or over a video CLIP that PROGRAM (ffmpeg) decodes, from\n"
    "          the frame the editor asks for on; the show applied is written to\n"
    "          SHOW.qvs. Exit status 0 applied, 1 discarded, 2 error\n"
    "  --rate FPS            the rate the plug-in is told (default the clip's, or 30000/1001)\n"
    "  --cache MB            decoded frames kept, at most (16 to 1024, default 256)\n"
    "  --size, --total, --clip-rate   the video's frame size, frame count and own rate\n";

namespace {

// What a host keeps of an instance's stored show, and the smallest show.
const size_t InstanceBytes = 64000;
// Since isStoredShow takes nothing shorter, the magic and the four length bytes can be read
// without further checks.
const size_t HeaderBytes = 334;
// The length counts the header too: appliedShow compares it with HeaderBytes and with the size of
// the whole data.
const size_t LengthOffset = 4;

// Gives EditFailed so that a caller can report and return in one statement. Where RunEdit still
// has an instance or model to delete it ignores the value, since its result already starts as
// EditFailed.
int fail(const std::string& subject, const std::string& what) {
    std::fprintf(stderr, "qvhost: %s: %s\n", subject.c_str(), what.c_str());
    return EditFailed;
}

// Reads two bytes without a size check, so data must hold at least two; isStoredShow makes sure of
// that first.
bool littleEndianMagic(const std::vector<uint8_t>& data) { return data[0] == 0x34 && data[1] == 0x12; }

bool isStoredShow(const std::vector<uint8_t>& data) {
    // The size test stands first, so an empty or short file is turned down before its bytes are
    // looked at.
    return data.size() >= HeaderBytes && (littleEndianMagic(data) || (data[0] == 0x12 && data[1] == 0x34));
}

// Appends to data, so the caller passes an empty vector. A read of zero bytes means either the end
// or a failure, and ferror tells the two apart.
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
    // In the target's own folder, so that the move is a rename within one volume; MoveFileExA
    // without the copy flag does not cross volumes.
    const std::string temp = path + ".qvhost.tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(data, 1, size, f) == size;
    // Closing writes out what is still buffered, so a full disk may show only here. The call
    // stands left of && so that the file is closed even after a short write.
    written = std::fclose(f) == 0 && written;
    if (!written || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

// How a video is read: a frame up to 30 ahead of the decoder is read on to
// (at 1080p about as long as a new start takes), others are a new start that
// also decodes the eight frames before, for steps backwards.
const int32_t ReadOnFrames = 30;
const int32_t LeadInFrames = 8;

// The stored show the instance holds, cut to its own length.
bool appliedShow(const avxInstance_v1* instance, std::vector<uint8_t>& show) {
    int32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(avxHostGetInstanceData(instance, &size));
    // The comparison is signed, so a negative size fails too instead of turning into a huge
    // unsigned one.
    if (data == nullptr || size < static_cast<int32_t>(HeaderBytes)) return false;
    show.assign(data, data + size);
    if (!isStoredShow(show)) return false;
    const uint8_t* l = data + LengthOffset;
    // The byte order follows the magic: 4E 01 00 00 after a little-endian magic and 00 00 01 4E
    // after the other both give 334. The top byte is widened to unsigned before its shift by 24,
    // which could overflow an int.
    const uint32_t length = littleEndianMagic(show) ? l[0] | l[1] << 8 | l[2] << 16 | uint32_t(l[3]) << 24
                                                    : l[3] | l[2] << 8 | l[1] << 16 | uint32_t(l[0]) << 24;
    // With the length between the header and the size held, the resize below can only shorten. A
    // show of 5000 bytes in an instance of 64000 comes out as 5000, without the padding.
    if (length < HeaderBytes || length > show.size()) return false;
    show.resize(length);
    return true;
}

// The frames: a folder's files read as asked for, a video decoded from where
// the editor asks on, both kept within the cache's budget. The first frame is
// read now: a clip that gives none is said before the editor opens, and the
// editor's first request finds it kept.
bool openFrames(const EditOptions& options, std::unique_ptr<FrameStream>& stream, std::unique_ptr<ClipFrames>& frames,
                std::string& error) {
    // At the default of 256 this is 268435456 bytes; the greatest value allowed, 1024, gives
    // 1073741824 and still fits a 32-bit size_t.
    const size_t cacheBytes = static_cast<size_t>(options.cacheMegabytes) << 20;
    if (options.decoder.empty()) {
        FolderStream* folder = new (std::nothrow) FolderStream();
        // The stream owns the folder from here on, so the early return after a failed Open leaks
        // nothing. The plain pointer serves for Open and for the size and count, which are known
        // only once Open has succeeded.
        stream.reset(folder);
        if (folder != nullptr && !folder->Open(options.input, error)) return false;
        if (folder != nullptr)
            frames.reset(new (std::nothrow) ClipFrames(*folder, folder->Width(), folder->Height(), folder->Count(),
                                                       ReadPolicy{cacheBytes, 0, 0}));
    } else {
        DecoderSetup setup;
        setup.program = options.decoder;
        setup.input = options.input;
        setup.rateNum = options.clipRateNum;
        setup.rateDen = options.clipRateDen;
        setup.width = options.width;
        setup.height = options.height;
        stream.reset(new (std::nothrow) DecoderStream(setup));
        if (stream)
            frames.reset(new (std::nothrow) ClipFrames(*stream, options.width, options.height, options.total,
                                                       ReadPolicy{cacheBytes, ReadOnFrames, LeadInFrames}));
    }
    // A failed allocation of the stream, the frames or this buffer ends up as a null here, so the
    // one test below covers all three.
    std::unique_ptr<uint8_t[]> first(frames ? new (std::nothrow) uint8_t[frames->Cache().FrameBytes()] : nullptr);
    if (!first) {
        error = "no memory for the frames";
        return false;
    }
    return frames->Read(0, first.get(), error);
}

}  // namespace

// The plug-in comes first and name and value pairs follow. Options are filled in as they are read,
// so after a false return they may be partly set. An option given twice keeps its last value.
bool ParseEditOptions(int argc, char** argv, EditOptions& options, std::string& error) {
    if (argc < 1 || argv[0][0] == '-') {
        error = "edit needs the plug-in file first";
        return false;
    }
    options.plugin = argv[0];
    // These record what was given, so that the checks after the loop can compare the options with
    // each other whatever their order.
    bool sizeGiven = false, totalGiven = false, clipRateGiven = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        static const char* const Known[] = {"--show", "--input", "--rate",      "--decoder",
                                            "--size", "--total", "--clip-rate", "--cache"};
        // The name is checked before its value is looked for, so a misspelt last word is reported
        // as unknown, not as lacking a value.
        bool known = false;
        for (const char* option : Known) known = known || name == option;
        if (!known) {
            error = "unknown option " + name;
            return false;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        const char* value = argv[i + 1];
        bool ok = true;
        if (name == "--show") {
            options.show = value;
        } else if (name == "--input") {
            options.input = value;
        } else if (name == "--decoder") {
            options.decoder = value;
        } else if (name == "--rate") {
            ok = ParseRate(value, options.rate);
            options.rateGiven = true;
        } else if (name == "--size") {
            // "1920x1080" gives 1920 and 1080. The limits are looked at only once both numbers
            // have been read.
            ok = ParsePair(value, 'x', options.width, options.height) && options.width <= 8192 &&
                 options.height <= 8192;
            sizeGiven = true;
        } else if (name == "--total") {
            ok = ParseCount(value, options.total) && options.total > 0;
            totalGiven = true;
        } else if (name == "--clip-rate") {
            // The pair is kept as two whole numbers for the decoder, so 30000/1001 stays exact.
            // The same text must also pass as a rate, and that result is not kept.
            double rate = 0;
            ok = ParsePair(value, '/', options.clipRateNum, options.clipRateDen) &&
                 ParseRate(value, rate);
            clipRateGiven = true;
        } else if (name == "--cache") {
            ok = ParseCount(value, options.cacheMegabytes) && options.cacheMegabytes >= EditCacheMin &&
                 options.cacheMegabytes <= EditCacheMax;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    const char* missing = options.show.empty() ? "--show SHOW.qvs" : options.input.empty() ? "--input" : nullptr;
    if (missing != nullptr) {
        error = std::string("edit needs ") + missing + (options.input.empty() ? " (the clip or frame folder)" : "");
        return false;
    }
    if (!options.decoder.empty() && !(sizeGiven && totalGiven && clipRateGiven)) {
        error = "a clip through --decoder needs --size, --total and --clip-rate";
        return false;
    }
    // Refused rather than ignored, since a folder's size and count come from its files.
    if (options.decoder.empty() && (sizeGiven || totalGiven || clipRateGiven)) {
        error = "--size, --total and --clip-rate go with --decoder";
        return false;
    }
    // Done after the loop, so that an explicit --rate wins wherever it stands. The cast matters:
    // 30000/1001 is about 29.97, but 29 in whole numbers.
    if (!options.rateGiven && clipRateGiven)
        options.rate = static_cast<double>(options.clipRateNum) / options.clipRateDen;
    return true;
}

int RunEdit(const EditOptions& options) {
    std::vector<uint8_t> stored;
    // A show that does not exist yet is no error: stored stays empty and no instance data is set
    // below.
    const bool showExists = GetFileAttributesA(options.show.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (showExists) {
        if (!readWhole(options.show, stored)) return fail(options.show, "cannot read the show file");
        // A path that names some other kind of file stops here, so the write at the end does not
        // replace it.
        if (!isStoredShow(stored)) return fail(options.show, "is not a stored show");
        // A shorter show is filled up with zeros to the instance's full size, and a longer one
        // keeps its size. appliedShow cuts the padding off again by the length field.
        if (stored.size() < InstanceBytes) stored.resize(InstanceBytes, 0);
    }
    // Declared before frames and so destroyed after it, because the ClipFrames object is built on
    // this stream.
    std::unique_ptr<FrameStream> stream;
    std::unique_ptr<ClipFrames> frames;
    std::string error;
    if (!openFrames(options, stream, frames, error)) return fail(options.input, error);

    LoadedPlugin plugin;
    if (!LoadPlugin(options.plugin.c_str(), plugin)) return EditFailed;
    plugin.startUp();
    avxModel_v1* model = plugin.newModel();
    avxInstance_v1* instance = nullptr;
    // Only a discarded or an applied edit changes this; the failing branches below just print
    // their line.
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
        avxHostCallFacts facts = {1, 0, 0, options.rate, frames->Count(), 0};
        avxHostSetCallFacts(instance, &facts);
        // The instance is served through a borrowed pointer, so frames must stay alive until
        // DeleteInstance.
        avxHostSetFrameSource(instance, ClipFrames::Serve, frames.get(), frames->Width(), frames->Height());
        if (!stored.empty() && !avxHostSetInstanceData(instance, stored.data(), static_cast<int32_t>(stored.size())))
            fail(options.show, "the host cannot keep this show");
        else {
            // The far edges are inclusive: a 1920x1080 clip gives 0, 0, 1919, 1079.
            const avxBounds bounds = {0, 0, frames->Width() - 1, frames->Height() - 1};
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
        // Teardown runs in the reverse of the order things were made. No return stands between
        // startUp and the end, so failed edits pass through it too; a new early return would skip
        // it.
        model->DeleteInstance(instance);
    }
    DeleteModel(model);
    plugin.shutDown();
    UnloadPlugin(plugin);
    return result;
}

// Looks through all the arguments for help before parsing, so --help works even beside arguments
// that would be refused.
int RunEditCommand(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(EditUsage, stdout);
            return EditApplied;
        }
    EditOptions options;
    std::string error;
    if (!ParseEditOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "qvhost: %s (see qvhost edit --help)\n", error.c_str());
        return EditFailed;
    }
    return RunEdit(options);
}
