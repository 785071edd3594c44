// The settings file the plug-in reads at start-up, found where the plug-in
// finds it. A render can start the plug-in with a few values of its own: the
// file holds them only while the plug-in starts and gets its old bytes back
// right after, and again after the shut-down (which writes the plug-in's copy).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PluginSettings {
public:
    ~PluginSettings() { Restore(); }

    // Reads the file as the plug-in will; a missing file reads as empty.
    void Load();
    int32_t GetInt(const char* key, int32_t defaultValue) const;
    // A value the plug-in is to start with.
    void Override(const char* key, int32_t value);
    // Writes the file with the overrides (nothing without any); false with
    // `error` when it cannot be written.
    bool Apply(std::string& error);
    // The file as Load found it (removed when there was none).
    void Restore();

private:
    std::string path_;
    bool existed_ = false;
    std::vector<char> original_;
    std::vector<std::pair<std::string, int32_t>> overrides_;
    bool applied_ = false;
};
