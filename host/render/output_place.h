// Where the render's output goes: written beside the target under a hidden
// name of this process, renamed into place only when the render succeeded,
// kept under a name of its own when it was stopped, removed on a failure.
// Folders of frames and frame patterns are handled the same way.
#pragma once

#include "host/render/render_options.h"

#include <string>

enum class OutputKind { File, Folder, Pattern, Pipe };

class OutputPlace {
public:
    ~OutputPlace();
    // Decides the kind of output, refuses to replace what is there without
    // -y, and makes the hidden folder a folder or pattern is written into.
    bool Prepare(const RenderOptions& options, std::string& error);
    OutputKind Kind() const { return kind_; }
    // What the muxer opens: the hidden file, a pattern in the hidden folder, or pipe:1.
    std::string WriteUrl() const;
    // For a folder output: the frame files' extension decides their pattern.
    void SetFrameExtension(const std::string& ext) { frameExt_ = ext; }
    // The user's name, whose extension guesses the container.
    const std::string& Target() const { return target_; }
    // Renames what was written into place; false with `error` (it is then removed).
    bool Commit(std::string& error);
    // Renames it to a free NAME.partial name beside the target; `kept` is that name.
    bool KeepPartial(std::string& kept, std::string& error);
    // Removes what was written.
    void Discard();

private:
    bool commitFolder(std::string& error);
    bool commitPattern(std::string& error);

    OutputKind kind_ = OutputKind::File;
    std::string target_, folder_, name_, temp_, frameExt_ = "bmp";
    bool overwrite_ = false, pending_ = false;
};

// Whether a file name is one of the frames a folder render writes (frame_NNNNNN.bmp, .tga or .png).
bool IsRenderedFrameName(const std::string& name);
// Whether `name` is one the pattern (with one %d, %0Nd) gives.
bool MatchesFramePattern(const std::string& pattern, const std::string& name);
