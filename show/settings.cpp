/*
 * Keeps one effect's settings as key=value lines in a fixed, NUL-terminated buffer; gets and puts
 * search that text afresh instead of holding parsed values. Loading replaces the text from an .ini
 * file whose path is built from the folder globals and effectName, and saving writes it back to
 * the same path. Puts change memory alone, so they reach the disk only through SaveSettings.
 * FindDataFolder must run after windowsSixOrLater is set and before the first load or save,
 * because the path depends on both.
 */
#include "show/settings.h"

#include "platform/platform.h"
#include "show/safe_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

char settingsText[SettingsTextSize];
char effectName[EffectNameSize] = "Quorvantile";
char dataFolder[DataFolderSize];
bool windowsSixOrLater = false;

namespace {

// The last byte stays NUL, so string functions can run over the whole text.
const int32_t kMaxText = SettingsTextSize - 1;
const char kRegistryKey[] = "SOFTWARE\\Avid Technology\\AVX Plug-ins";
const char kRegistryValue[] = "DataDirectory";

// Where key + "=" starts a line; null when the key is not there.
char* findKey(const char* key) {
    size_t keyLength = std::strlen(key);
    if (keyLength == 0) return nullptr;
    char* line = settingsText;
    while (line != nullptr && *line != '\0') {
        // A match of keyLength characters proves that line[keyLength] is still inside the text;
        // the '=' test then keeps Frame from finding FrameRate=.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == '=') return line;
        line = std::strchr(line, '\n');
        if (line != nullptr) ++line;
    }
    return nullptr;
}

// Text that does not name the effect is replaced by its bare section line.
void keepSectionLine() {
    if (std::strstr(settingsText, effectName) == nullptr)
        std::snprintf(settingsText, sizeof settingsText, "[%s]\r\n", effectName);
}

// Copies at most capacity - 1 characters and ends them with NUL: 12345 into a capacity of 4 gives
// 123. With a null dest or a capacity of 0 or less nothing is written.
void copyCut(char* dest, const char* text, size_t length, int32_t capacity) {
    if (dest == nullptr || capacity <= 0) return;
    if (length > static_cast<size_t>(capacity - 1)) length = capacity - 1;
    std::memmove(dest, text, length);
    dest[length] = '\0';
}

}  // namespace

void FindDataFolder() {
    // Cleared first, so that SettingsPath passes over the folder when the registry is not asked.
    dataFolder[0] = '\0';
    if (windowsSixOrLater)
        PlatformReadMachineRegistry(kRegistryKey, kRegistryValue, dataFolder, DataFolderSize);
}

// Later choices overwrite earlier ones: the Windows directory or c:, then the public folder, then
// dataFolder if it is longer than five characters. dest must hold SettingsPathSize bytes.
void SettingsPath(char* dest) {
    char folder[SettingsPathSize];
    if (!PlatformWindowsDirectory(folder, 129)) std::snprintf(folder, sizeof folder, "c:");
    if (windowsSixOrLater) std::snprintf(folder, sizeof folder, "c:\\Users\\Public");
    if (std::strlen(dataFolder) > 5) std::snprintf(folder, sizeof folder, "%s", dataFolder);
    // A folder too long for the name is cut: the path never overruns its 512 bytes.
    size_t nameLength = std::strlen(effectName) + 5;
    // nameLength counts .ini and its NUL, 11 + 5 = 16 for the default name, so a long folder is
    // cut to 494 characters and the path takes 494 + 1 + 16 = 511 bytes.
    size_t folderLength = std::strlen(folder);
    if (folderLength + 1 + nameLength >= SettingsPathSize)
        folderLength = SettingsPathSize - 1 - 1 - nameLength;
    std::memcpy(dest, folder, folderLength);
    dest[folderLength] = PlatformPathSeparator();
    std::memcpy(dest + folderLength + 1, effectName, nameLength - 5);
    std::memcpy(dest + folderLength + 1 + nameLength - 5, ".ini", 5);
}

void SetSettingsText(const char* bytes, uint32_t size) {
    // Zeroing the whole buffer supplies the NUL after the copied bytes, as at most 1023 of the
    // 1024 are filled.
    std::memset(settingsText, 0, sizeof settingsText);
    uint32_t n = size < static_cast<uint32_t>(kMaxText) ? size : kMaxText;
    if (bytes != nullptr) std::memcpy(settingsText, bytes, n);
    keepSectionLine();
}

void LoadSettings() {
    char path[SettingsPathSize];
    SettingsPath(path);
    // Cleared so that an ENOENT seen below cannot be left over from an earlier call.
    errno = 0;
    std::FILE* f = std::fopen(path, "rb");
    char bytes[SettingsTextSize];
    uint32_t n = 0;
    bool read = f != nullptr;
    if (f != nullptr) {
        n = static_cast<uint32_t>(std::fread(bytes, 1, sizeof bytes, f));
        read = !std::ferror(f);
        std::fclose(f);
    }
    // No file yet is no settings yet; a file that is there but cannot be
    // opened or read (locked, not a file) leaves the session's text as it was.
    if (read || (f == nullptr && errno == ENOENT))
        SetSettingsText(bytes, n);
    else
        keepSectionLine();
}

bool SaveSettings() {
    char path[SettingsPathSize];
    SettingsPath(path);
    return SaveFileAtomically(path, settingsText, static_cast<uint32_t>(std::strlen(settingsText)));
}

// Takes the value of the first line with the key, up to the carriage return. False means the
// default was used, because the key is null, empty or missing, or no carriage return follows it.
bool GetSetting(const char* key, const char* defaultValue, char* dest, int32_t capacity) {
    if (defaultValue == nullptr) defaultValue = "";
    char* line = key ? findKey(key) : nullptr;
    if (line != nullptr) {
        const char* value = line + std::strlen(key) + 1;
        const char* end = std::strchr(value, '\r');
        if (end != nullptr) {
            copyCut(dest, value, static_cast<size_t>(end - value), capacity);
            return true;
        }
    }
    copyCut(dest, defaultValue, std::strlen(defaultValue), capacity);
    return false;
}

int32_t ParseDecimal(const char* text) {
    if (text == nullptr) return 0;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamped at each digit so that a long run of digits cannot overflow; 2147483648 is let
        // through because its negative is the lowest int32_t.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int32_t>(value);
}

// The default travels as text through the same parser. It does not replace a bad value:
// FrameRate=abc yields 0.
int32_t GetSettingInt(const char* key, int32_t defaultValue) {
    char defaultText[256];
    char value[256];
    std::snprintf(defaultText, sizeof defaultText, "%ld", static_cast<long>(defaultValue));
    GetSetting(key, defaultText, value, sizeof value);
    return ParseDecimal(value);
}

void PutSetting(const char* key, const char* value) {
    if (key == nullptr || key[0] == '\0') return;
    if (value == nullptr) value = "";
    char clean[513];
    size_t n = 0;
    // Line breaks are dropped because they would split the value into further lines; only the
    // first 512 characters are looked at.
    for (size_t i = 0; i < 512 && value[i] != '\0'; ++i)
        if (value[i] != '\r' && value[i] != '\n') clean[n++] = value[i];
    clean[n] = '\0';

    size_t textLength = std::strlen(settingsText);
    size_t keyLength = std::strlen(key);
    char* line = findKey(key);
    if (line != nullptr) {
        char* start = line + keyLength + 1;
        char* end = std::strchr(start, '\r');
        if (end == nullptr) return;
        size_t oldLength = static_cast<size_t>(end - start);
        // A value that would not fit leaves the old one in place, and the caller is not told.
        if (textLength - oldLength + n > static_cast<size_t>(kMaxText)) return;
        // The tail, NUL included, moves before the value is written: when 12 becomes 345, copying
        // first would overwrite the carriage return.
        std::memmove(start + n, end, std::strlen(end) + 1);
        std::memcpy(start, clean, n);
        return;
    }
    // 1021 leaves room for the closing carriage return and line feed within 1023 characters.
    if (textLength + keyLength + 1 + n > 1021) return;
    std::snprintf(settingsText + textLength, SettingsTextSize - textLength, "%s=%s\r\n", key, clean);
}

void PutSettingInt(const char* key, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    PutSetting(key, text);
}
