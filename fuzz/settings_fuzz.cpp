// The settings text: arbitrary file bytes, then a sequence of reads and writes.
#include "fuzz/fuzz_input.h"
#include "show/settings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    size_t fileLength = input.u16();
    std::string file = input.text(fileLength);
    // Exactly sized, so that reading one byte too far is caught.
    std::vector<char> bytes(file.begin(), file.end());
    SetSettingsText(bytes.data(), static_cast<uint32_t>(bytes.size()));
    while (!input.empty()) {
        uint8_t op = input.byte();
        std::string key = input.text(input.byte() % 24);
        std::string value = input.text(input.u16() % 700);
        char out[64];
        switch (op % 4) {
            case 0: PutSetting(key.c_str(), value.c_str()); break;
            case 1: PutSettingInt(key.c_str(), static_cast<int32_t>(input.u16()) - 30000); break;
            case 2: GetSetting(key.c_str(), value.c_str(), out, 1 + op % sizeof out); break;
            default: GetSettingInt(key.c_str(), op); break;
        }
        if (std::strlen(settingsText) > 1023) std::abort();
    }
    return 0;
}
