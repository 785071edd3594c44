/*
 * Reads a folder's BMP frames one file at a time: Open lists them and fixes the frame size, Start
 * sets the position, and Next reads the file there and steps past it.
 */
#include "host/qvhost/folder_stream.h"

#include <cstring>

bool FolderStream::Open(const std::string& folder, std::string& error) {
    Frame first;
    if (!ListBmpFrames(folder, files_, error) || !ReadBmpFrame(files_[0], first, error)) return false;
    width_ = first.width;
    height_ = first.height;
    next_ = 0;
    return true;
}

bool FolderStream::Start(int32_t first, std::string& error) {
    if (first < 0 || static_cast<size_t>(first) >= files_.size()) {
        error = "the folder has no such frame";
        return false;
    }
    next_ = static_cast<size_t>(first);
    return true;
}

bool FolderStream::Next(uint8_t* pixels, std::string& error) {
    if (next_ >= files_.size()) {
        // An empty error marks the end of the clip, as opposed to a failed read.
        error = "";
        return false;
    }
    const std::string& path = files_[next_++];
    Frame frame;
    if (!ReadBmpFrame(path, frame, error)) return false;
    if (frame.width != width_ || frame.height != height_) {
        error = path + ": frame size differs from the first frame";
        return false;
    }
    // After the size check this is width * height * 4 bytes, which the caller's buffer must hold.
    std::memcpy(pixels, frame.pixels.data(), frame.pixels.size());
    return true;
}
