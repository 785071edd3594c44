// qvhost edit: the plug-in's editor opened over a clip as a host opens it;
// the show the user applies is written back to the show file.
#pragma once

#include <string>

struct EditOptions {
    std::string plugin;
    std::string show;    // written when the user applies; need not exist before
    std::string input;   // a folder of BMP frames, frame n the n-th in name order
    double rate = 30000.0 / 1001.0;
};

extern const char* const EditUsage;

enum EditResult { EditApplied = 0, EditDiscarded = 1, EditFailed = 2 };

// False with a one-line `error` for a bad command line.
bool ParseEditOptions(int argc, char** argv, EditOptions& options, std::string& error);

// EditApplied, EditDiscarded, or EditFailed with one line on standard error.
int RunEdit(const EditOptions& options);

// "qvhost edit" with the arguments after "edit": a bad command line prints
// its error and the usage and gives EditFailed.
int RunEditCommand(int argc, char** argv);
