// The render program's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Fields { Clip, Progressive, TopFirst, BottomFirst, Interlaced, InterlacedTop, InterlacedBottom };

struct RenderOptions {
    bool help = false;
    std::string show;
    std::string input;
    std::string output;
    std::string plugin;     // empty: the portable core composes in-process
    std::string qvhostExe;  // qvhost.exe and the Wine runner, for --plugin
    std::string wineRun;
    std::string settings;   // the plug-in's settings file
    // Frames by number (first..last, last -1: to the end) or by time in seconds.
    int64_t first = 0;
    int64_t last = -1;
    bool framesGiven = false;
    // -ss, -t, -to: seconds, [HH:]MM:SS[.m], or a timecode HH:MM:SS:FF at the clip's rate.
    std::string start, duration, end;
    std::string rate;       // N, N.M or N/D; empty: the clip's
    Fields fields = Fields::Clip;
    int aspectMode = 0;     // 7500 (4:3), 5625 (16:9); 0: the settings'
    bool strict = false;
    int overwrite = 0;      // 1 -y, -1 -n, 0 refuse to replace
    std::string codec;
    std::string quality;
    std::vector<std::string> encoderOptions;  // -key value pairs, as words
    std::string frameFormat = "bmp";          // frame files of a folder output
    bool frameFormatGiven = false;
    std::string container;                    // -f
    std::vector<std::string> maps;            // --map SPEC, -SPEC to leave one out
    bool noAudio = false, noSubtitles = false, noData = false;
    std::string progress;   // -progress FILE or pipe:N
    bool quiet = false;
    std::string inputName, outputName;  // what messages call them
};

extern const char* const RenderUsage;

// False with a one-line `error` for a bad command line.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);

// A time as -ss takes it, in seconds; a timecode's frames count at `rate`.
// False when it is no time.
bool ParseClipTime(const std::string& text, double rate, double& seconds);

// Words as a shell splits them: blanks separate, quotes and backslashes keep.
bool SplitWords(const std::string& text, std::vector<std::string>& words);
