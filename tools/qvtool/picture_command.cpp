// qvtool picture: reads a picture as the plug-in does and tells what it read.
#include "base/file_stream.h"
#include "imaging/picture_format.h"
#include "imaging/picture_messages.h"
#include "imaging/raster.h"
#include "imaging/slot_image.h"
#include "tools/qvtool/commands.h"

#include <cstdio>
#include <cstring>

namespace {

// The pointers refer to argv's own words and are not copies.
struct PictureOptions {
    const char* file = nullptr;
    const char* out = nullptr;
    bool slot = false;
};

// An --out without a following word matches no branch and is refused, as are a second file name
// and any other word starting with a dash. The word after --out is taken as it stands.
bool parse(int argc, char** argv, PictureOptions& options) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            options.out = argv[++i];
        else if (std::strcmp(argv[i], "--slot") == 0)
            options.slot = true;
        else if (argv[i][0] != '-' && options.file == nullptr)
            options.file = argv[i];
        else
            return false;
    }
    return options.file != nullptr;
}

// The whole struct is zeroed first, so no byte behind the path is left unset.
FileSpec specFor(const char* path) {
    FileSpec fileRef;
    std::memset(&fileRef, 0, sizeof fileRef);
    SetFileSpecPath(fileRef, path);
    return fileRef;
}

// BMP, or Targa when the name says so, as the plug-in saves pictures.
bool writePicture(Raster& raster, const char* path) {
    FileStream out;
    if (!out.Open(specFor(path), FileWrite)) return false;
    // BmpFormat is what a name gets whose extension does not decide the format.
    bool written = raster.WriteStream(out, SaveFormatFor(path, BmpFormat));
    out.Close();
    return written;
}

// Some results carry a number beside their text; NoNumber marks those that have none.
void printMessage(int32_t code) {
    char text[128];
    int32_t number;
    PictureResultMessage(code, text, sizeof text, number);
    if (number != NoNumber)
        std::printf("message: %s  [ %ld ]\n", text, static_cast<long>(number));
    else
        std::printf("message: %s\n", text);
}

}  // namespace

// Prints the result code first, for failures too, then either a message or the picture's measures.
// The exit code is 1 when the picture cannot be opened, read or written.
int RunPictureCommand(int argc, char** argv) {
    PictureOptions options;
    if (!parse(argc, argv, options)) return ToolUsageError;
    FileStream stream;
    Raster raster;
    const bool opened = stream.Open(specFor(options.file), FileRead);
    // A file that does not open gets PictureUnreadable, so that the result line always has a code
    // to show.
    const PictureReadResult code = opened ? raster.ReadStream(stream) : PictureUnreadable;
    stream.Close();
    std::printf("result: %ld\n", static_cast<long>(code));
    if (!opened) {
        // What LoadFile tells the user of a file it cannot open.
        std::printf("message: %s\n", CantOpenPictureMessage);
        return 1;
    }
    if (code != PictureRead) {
        printMessage(code);
        return 1;
    }
    std::printf("width: %ld\nheight: %ld\ndepth: %ld\n", static_cast<long>(raster.Width()),
                static_cast<long>(raster.Height()), static_cast<long>(raster.Depth()));
    // The slot image is made only to be written, so --slot alone changes nothing. The measures
    // above are those of the picture as read, even with --slot.
    if (options.out == nullptr) return 0;
    // Stays empty unless --slot is given; the raster that was read is written then.
    Raster slotImage;
    // The slot image at the show's defaults: feathered, video-safe colours.
    if (options.slot && !MakeSlotImage(raster, slotImage, true, true)) {
        std::fprintf(stderr, "qvtool: no memory for the slot image\n");
        return 1;
    }
    if (!writePicture(options.slot ? slotImage : raster, options.out)) {
        std::fprintf(stderr, "qvtool: cannot write %s\n", options.out);
        return 1;
    }
    return 0;
}
