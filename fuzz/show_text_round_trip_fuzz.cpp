// Any stored show the plug-in reads, written as text by show dump and made
// back by show make: the same bytes, every one.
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
    // A show probes the JPEG library when it is made, and records name
    // picture files, which may be JPEG files.
    fuzzing::PinJpegLibrary();
    static Show* show = new Show();
    // Longer files are more than any show, and more than show make writes.
    if (size > static_cast<size_t>(MaxStoredShowLength)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    show->Reset();
    show->showPicErrors = 0;
    if (bytes.empty() || !Deserialise(*show, bytes.data(), static_cast<int32_t>(size), false)) return 0;
    const std::string text = JsonText(ShowTextJson(ShowTextFromStored(bytes, *show)));
    ShowTextDefaults defaults;
    std::vector<uint8_t> made;
    ShowTextReport report;
    fuzzing::Check(MakeShowBytes(text, defaults, true, made, report));
    fuzzing::Check(made == bytes);
    return 0;
}
