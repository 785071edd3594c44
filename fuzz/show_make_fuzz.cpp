// Any text given to show make: refused with a message, or made into a show
// that the plug-in reads and that comes back through show dump unchanged.
#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_pin.h"
#include "show/stored_show.h"
#include "tools/qvtool/show_dump.h"
#include "tools/qvtool/show_make.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::PinJpegLibrary();
    static Show* show = new Show();
    if (size == 0) return 0;
    // The first byte says whether the editor's rules are let go.
    const bool force = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    ShowTextDefaults defaults;
    // Sizes from the text alone: no fuzzed name reaches the file system here.
    defaults.pictureSize = [](const FileSpec& file, int32_t& width, int32_t& height) {
        if (file.path[0] == 'x') return false;
        width = 1 + static_cast<uint8_t>(file.path[0]);
        height = 2;
        return true;
    };
    std::vector<uint8_t> made;
    ShowTextReport report;
    if (!MakeShowBytes(text, defaults, force, made, report)) {
        fuzzing::Check(!report.error.empty() && report.error.find('\n') == std::string::npos);
        return 0;
    }
    fuzzing::Check(made.size() >= static_cast<size_t>(StoredHeaderSize) &&
                   made.size() <= static_cast<size_t>(MaxStoredShowLength));
    show->Reset();
    show->showPicErrors = 0;
    fuzzing::Check(Deserialise(*show, made.data(), static_cast<int32_t>(made.size()), false) == 1);
    const std::string dumped = JsonText(ShowTextJson(ShowTextFromStored(made, *show)));
    std::vector<uint8_t> again;
    fuzzing::Check(MakeShowBytes(dumped, defaults, true, again, report));
    fuzzing::Check(again == made);
    return 0;
}
