/*
 * Keeps the settings file's bytes from Load, writes the overrides into the file with Apply and
 * puts the bytes back with Restore. Load has to come first, because it sets the path and the
 * settings text that the others work on.
 */
#include "host/qvhost/plugin_settings.h"

#include "platform/platform.h"
#include "show/safe_save.h"
#include "show/settings.h"

#include <cstdio>

void PluginSettings::Load() {
    windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
    FindDataFolder();
    char path[SettingsPathSize];
    SettingsPath(path);
    path_ = path;
    original_.clear();
    std::FILE* f = std::fopen(path, "rb");
    existed_ = f != nullptr;
    if (f != nullptr) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            original_.insert(original_.end(), chunk, chunk + n);
        std::fclose(f);
    }
    SetSettingsText(original_.data(), static_cast<uint32_t>(original_.size()));
}

int32_t PluginSettings::GetInt(const char* key, int32_t defaultValue) const {
    // Overrides are looked at first, so an overridden key reads as its new value even before
    // Apply.
    for (const auto& o : overrides_)
        if (o.first == key) return o.second;
    return GetSettingInt(key, defaultValue);
}

void PluginSettings::Override(const char* key, int32_t value) { overrides_.emplace_back(key, value); }

bool PluginSettings::Apply(std::string& error) {
    if (overrides_.empty()) return true;
    for (const auto& o : overrides_) PutSettingInt(o.first.c_str(), o.second);
    // Set before saving, because Restore does nothing without it and a failed save has to be
    // undone too. It stays set, so later calls put the old bytes back again.
    applied_ = true;
    if (!SaveSettings()) {
        Restore();
        error = path_ + ": the plug-in's settings file cannot be written";
        return false;
    }
    return true;
}

void PluginSettings::Restore() {
    if (!applied_) return;
    if (existed_)
        SaveFileAtomically(path_.c_str(), original_.data(), static_cast<uint32_t>(original_.size()));
    else
        std::remove(path_.c_str());
}
