/*
 * Has a render's output written under a hidden name in the target's own folder and gives it its
 * final name at the end. Prepare comes first: it settles the kind of output, its names and the
 * hidden path, and then sets pending_. While pending_ is set, the hidden output is this object's
 * to move or remove; Commit, KeepPartial and Discard each end that, and the destructor discards
 * what is still pending. A pipe never becomes pending, so these calls have nothing to do for it.
 */
#include "host/render/output_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// lstat does not follow links, so a link counts as a taken name even when what it points to is
// gone. `isDir` is left alone when nothing is there, so callers start it at false.
bool exists(const std::string& path, bool* isDir = nullptr) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (isDir) *isDir = S_ISDIR(st.st_mode);
    return true;
}

// The names are gathered before the caller acts on them, so files can be removed or moved while
// looping over the result. A folder that cannot be opened reads as empty.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Removes a folder this process wrote, with what it holds (frame files only, no deeper folders).
void removeFolder(const std::string& folder) {
    for (const std::string& name : entries(folder)) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

std::string lower(std::string text) {
    // tolower accepts no negative values other than EOF, and a plain char above 127 may be
    // negative; hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The %d or %0Nd of a pattern: where it starts and ends; false without one.
bool patternField(const std::string& pattern, size_t& at, size_t& end) {
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        // "%%" is a literal percent sign and both characters are skipped: in "a%%d_%04d.png" the
        // field found is "%04d", with `at` 5 and `end` 9.
        if (pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
        if (j < pattern.size() && pattern[j] == 'd') {
            at = i;
            end = j + 1;
            return true;
        }
    }
    return false;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    // The test for an existing name and the rename are one step, so a file that appeared since
    // Prepare looked is not overwritten.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean that the flag is not supported here. Any other, such as EEXIST, is the
    // real answer and stays in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // Without the flag: a hard link fails on an existing name as well.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

}  // namespace

bool IsRenderedFrameName(const std::string& name) {
    std::string n = lower(name);
    if (n.compare(0, 6, "frame_") != 0) return false;
    size_t i = 6;
    while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) ++i;
    // At least one digit is needed: "frame_000123.BMP" counts as a frame, "frame_.bmp" does not.
    if (i == 6) return false;
    std::string ext = n.substr(i);
    return ext == ".bmp" || ext == ".tga" || ext == ".png";
}

// For "shot_%04d.png" the name must start with "shot_", end with ".png" and have only digits
// between. The field's width is not checked, so "shot_12.png" matches too.
bool MatchesFramePattern(const std::string& pattern, const std::string& name) {
    size_t at, end;
    if (!patternField(pattern, at, end)) return false;
    std::string head = pattern.substr(0, at), tail = pattern.substr(end);
    // Leaves at least one character for the number, and keeps the subtraction of the tail's length
    // below from wrapping round.
    if (name.size() <= head.size() + tail.size()) return false;
    if (name.compare(0, head.size(), head) != 0) return false;
    if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

OutputPlace::~OutputPlace() { Discard(); }

bool OutputPlace::Prepare(const RenderOptions& options, std::string& error) {
    target_ = options.output;
    // Above 0 is -y, below 0 is -n, and 0 is neither; the last two both refuse to replace and
    // differ only in the message.
    overwrite_ = options.overwrite > 0;
    const std::string& shown = options.outputName;
    if (target_ == "-") {
        kind_ = OutputKind::Pipe;
        return true;
    }
    size_t slash = target_.find_last_of('/');
    // A bare name lies in ".", and "/clip.mp4" splits into "/" and "clip.mp4".
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    name_ = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Trailing slashes are dropped until a name appears: "out/frames/" becomes folder "out" and
    // name "frames".
    while (name_.empty() && !target_.empty() && target_.back() == '/') {
        target_.pop_back();
        slash = target_.find_last_of('/');
        folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
        name_ = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    }
    bool isDir = false;
    bool there = exists(target_, &isDir);
    size_t at, end;
    // The first match decides: a number field makes a pattern, then an existing folder is a folder
    // even with a dot in its name. After that a dot or a given container makes a file, so
    // "clip.mp4" is a file and a new "frames" a folder.
    if (patternField(name_, at, end)) kind_ = OutputKind::Pattern;
    else if (there && isDir) kind_ = OutputKind::Folder;
    else if (name_.find('.') != std::string::npos || !options.container.empty()) kind_ = OutputKind::File;
    else kind_ = OutputKind::Folder;

    bool folderIsDir = false;
    if (!exists(folder_, &folderIsDir) || !folderIsDir || access(folder_.c_str(), W_OK) != 0) {
        error = shown + ": cannot be written (no folder " + folder_ + " to write in)";
        return false;
    }
    std::string keep = options.overwrite < 0 ? " (-n keeps it)" : " (-y replaces it)";
    if (kind_ == OutputKind::File && there) {
        if (isDir) {
            error = shown + ": is a folder";
            return false;
        }
        if (!overwrite_) {
            error = shown + ": exists" + keep;
            return false;
        }
    }
    // Only frames of an earlier render stand in the way; other files in the folder do not.
    if (kind_ == OutputKind::Folder && there && !overwrite_) {
        for (const std::string& name : entries(target_))
            if (IsRenderedFrameName(name)) {
                error = shown + ": already holds frames" +
                        (options.overwrite < 0 ? std::string(" (-n keeps them)") : " (-y replaces them)");
                return false;
            }
    }
    // Reached when a name without a dot is already a file: even -y does not replace it with a
    // folder.
    if (kind_ == OutputKind::Folder && there && !isDir) {
        error = shown + ": is not a folder";
        return false;
    }
    if (kind_ == OutputKind::Pattern && !overwrite_) {
        for (const std::string& name : entries(folder_))
            if (MatchesFramePattern(name_, name)) {
                error = shown + ": " + folder_ + "/" + name + " exists" + keep;
                return false;
            }
    }
    // The process number keeps two renders to the same target apart.
    std::string pid = std::to_string(getpid());
    if (kind_ == OutputKind::File) {
        temp_ = folder_ + "/." + name_ + ".qvrender-" + pid;
    } else {
        // A pattern's own name is not used here, since WriteUrl appends it and the path would then
        // hold two number fields.
        temp_ = folder_ + "/." + (kind_ == OutputKind::Folder ? name_ : std::string("frames")) + ".qvrender-" + pid;
        if (mkdir(temp_.c_str(), 0777) != 0) {
            error = shown + ": cannot be written: " + std::strerror(errno);
            return false;
        }
    }
    // Set only after mkdir succeeded, so a folder that was already there under this name is never
    // taken for ours and removed.
    pending_ = true;
    return true;
}

std::string OutputPlace::WriteUrl() const {
    switch (kind_) {
    case OutputKind::Pipe: return "pipe:1";
    case OutputKind::File: return temp_;
    // SetFrameExtension has to come before this for anything but bmp. The names made here, such as
    // frame_000001.bmp, are those IsRenderedFrameName looks for.
    case OutputKind::Folder: return temp_ + "/frame_%06d." + frameExt_;
    case OutputKind::Pattern: return temp_ + "/" + name_;
    }
    return temp_;
}

void OutputPlace::Discard() {
    if (!pending_) return;
    // Cleared first, so a second call, such as the destructor's after an explicit one, does
    // nothing.
    pending_ = false;
    if (kind_ == OutputKind::File) unlink(temp_.c_str());
    else removeFolder(temp_);
}

bool OutputPlace::Commit(std::string& error) {
    if (!pending_) return true;
    bool ok = true;
    if (kind_ == OutputKind::File) {
        // Without -y the rename itself refuses an existing name, as Prepare's look at the target
        // may be long out of date.
        ok = overwrite_ ? rename(temp_.c_str(), target_.c_str()) == 0 : renameNoReplace(temp_, target_);
        if (!ok) error = target_ + ": cannot be put in place: " + std::strerror(errno);
    } else if (kind_ == OutputKind::Folder) {
        ok = commitFolder(error);
    } else if (kind_ == OutputKind::Pattern) {
        ok = commitPattern(error);
    }
    if (ok) pending_ = false;
    else Discard();
    return ok;
}

// The new folder takes the old one's place in one step; what the old one
// held besides frames of a render moves into it, and the rest goes.
bool OutputPlace::commitFolder(std::string& error) {
    bool isDir = false;
    if (!exists(target_, &isDir)) {
        if (rename(temp_.c_str(), target_.c_str()) == 0) return true;
        error = target_ + ": cannot be put in place: " + std::strerror(errno);
        return false;
    }
    if (renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        // temp_ now names the old folder.
        for (const std::string& name : entries(temp_)) {
            std::string from = temp_ + "/" + name;
            // Old frames are not carried over, or a shorter render would leave the higher numbers
            // of the last one among its own.
            if (IsRenderedFrameName(name)) {
                unlink(from.c_str());
            } else if (!renameNoReplace(from, target_ + "/" + name)) {
                error = target_ + "/" + name + ": cannot be kept: " + std::strerror(errno);
                return false;
            }
        }
        rmdir(temp_.c_str());
        return true;
    }
    // No exchange on this file system: the old frames go, the new ones move in one by one.
    for (const std::string& name : entries(target_))
        if (IsRenderedFrameName(name)) unlink((target_ + "/" + name).c_str());
    for (const std::string& name : entries(temp_))
        if (rename((temp_ + "/" + name).c_str(), (target_ + "/" + name).c_str()) != 0) {
            error = target_ + "/" + name + ": cannot be put in place: " + std::strerror(errno);
            return false;
        }
    rmdir(temp_.c_str());
    return true;
}

bool OutputPlace::commitPattern(std::string& error) {
    // The frames are moved singly because the folder may hold files that are not part of the
    // render.
    for (const std::string& name : entries(temp_)) {
        std::string from = temp_ + "/" + name, to = folder_ + "/" + name;
        bool ok = overwrite_ ? rename(from.c_str(), to.c_str()) == 0 : renameNoReplace(from, to);
        if (!ok) {
            error = to + ": cannot be put in place: " + std::strerror(errno);
            return false;
        }
    }
    rmdir(temp_.c_str());
    return true;
}

bool OutputPlace::KeepPartial(std::string& kept, std::string& error) {
    if (!pending_ || kind_ == OutputKind::Pipe) {
        kept = target_;
        return true;
    }
    std::string stem = name_, ext;
    if (kind_ == OutputKind::File) {
        size_t dot = name_.rfind('.');
        // "clip.mp4" becomes "clip.partial.mp4"; a name whose only dot comes first, such as
        // ".clip", is kept whole as the stem.
        if (dot != std::string::npos && dot > 0) {
            stem = name_.substr(0, dot);
            ext = name_.substr(dot);
        }
    } else if (kind_ == OutputKind::Pattern) {
        size_t at = 0, end = 0;
        patternField(name_, at, end);
        // "shot_%04d.png" is kept as the folder "shot_.partial", and a pattern that starts with
        // its number as "frames.partial".
        stem = at > 0 ? name_.substr(0, at) : "frames";
    }
    // The first free name is taken: ".partial", then ".partial-2", up to ".partial-999".
    for (int n = 1; n < 1000; ++n) {
        kept = folder_ + "/" + stem + ".partial" + (n > 1 ? "-" + std::to_string(n) : std::string()) + ext;
        if (exists(kept)) continue;
        // The plain rename is for folders, which cannot be hard linked when the flag is not
        // supported. It cannot replace a folder that holds anything, so it is not used for a file,
        // which it would overwrite.
        if (renameNoReplace(temp_, kept) || (kind_ != OutputKind::File && rename(temp_.c_str(), kept.c_str()) == 0)) {
            pending_ = false;
            return true;
        }
        // These codes mean the name was taken after the look above, so the next one is tried;
        // another error would not go away with a new name.
        if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    // The message is built before Discard, whose own calls can change errno.
    error = target_ + ": the frames written cannot be kept: " + std::strerror(errno);
    Discard();
    return false;
}
