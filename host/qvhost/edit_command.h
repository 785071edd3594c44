// qvhost edit: the plug-in's editor opened over a clip as a host opens it;
// the show the user applies is written back to the show file. The editor's
// frames are read when it asks for them, never all beforehand.
#pragma once

#include <cstdint>
#include <string>

struct EditOptions {
    std::string plugin;
    std::string show;    // written when the user applies; need not exist before
    // A folder of BMP frames (frame n the n-th in natural name order), or
    // with `decoder` a video clip.
    std::string input;
    double rate = 30000.0 / 1001.0;  // the rate the plug-in is told
    bool rateGiven = false;
    // A video: the decoder program and the clip's facts, which it cannot tell
    // before it runs.
    std::string decoder;
    int32_t width = 0;
    int32_t height = 0;
    int32_t total = 0;
    int32_t clipRateNum = 0;
    int32_t clipRateDen = 0;
    int32_t cacheMegabytes = 256;  // decoded frames kept, at most
};

extern const char* const EditUsage;

// The cache's limits, in megabytes: the host is a 32-bit process.
const int32_t EditCacheMin = 16;
const int32_t EditCacheMax = 1024;

enum EditResult { EditApplied = 0, EditDiscarded = 1, EditFailed = 2 };

// False with a one-line `error` for a bad command line.
bool ParseEditOptions(int argc, char** argv, EditOptions& options, std::string& error);

// EditApplied, EditDiscarded, or EditFailed with one line on standard error.
int RunEdit(const EditOptions& options);

// "qvhost edit" with the arguments after "edit": --help prints the usage; a
// bad command line prints one line and gives EditFailed.
int RunEditCommand(int argc, char** argv);
