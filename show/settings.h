// The settings text: a small key=value file per effect, held in memory and
// written back at shut-down and when the editor closes.
#pragma once

#include <cstdint>

enum { SettingsTextSize = 1024, EffectNameSize = 64, DataFolderSize = 512, SettingsPathSize = 512 };

extern char settingsText[SettingsTextSize];
extern char effectName[EffectNameSize];
extern char dataFolder[DataFolderSize];
// Windows 6 or later keeps the settings under the public user folder.
extern bool windowsSixOrLater;

// Fills dataFolder from the host's registry value (Windows 6 or later only).
void FindDataFolder();
void SettingsPath(char* dest);
void LoadSettings();
// The settings text from a file's first bytes: at most 1023 characters, and
// only the section line when the effect's name is nowhere in them.
void SetSettingsText(const char* bytes, uint32_t size);
// Returns false when the file could not be written; the old file then stays.
bool SaveSettings();
bool GetSetting(const char* key, const char* defaultValue, char* dest, int32_t capacity);
int32_t GetSettingInt(const char* key, int32_t defaultValue);
void PutSetting(const char* key, const char* value);
void PutSettingInt(const char* key, int32_t value);

// Leading decimal digits with an optional sign; 0 without them. Clamped to 32 bits.
int32_t ParseDecimal(const char* text);
