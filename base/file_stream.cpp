/*
 * Opens, reads, writes and measures binary files through one C stdio stream per object. Open
 * closes an earlier stream first and the destructor closes the last one. Without a stream, Read,
 * Write and Length return -1, while Seek returns false.
 */
#include "base/file_stream.h"

#include <cstring>

void SetFileSpecPath(FileSpec& fileRef, const char* path) {
    if (path == nullptr) path = "";
    // strncpy writes no terminator when the path has 255 or more characters, so the last byte is
    // set separately.
    std::strncpy(fileRef.path, path, sizeof fileRef.path - 1);
    fileRef.path[sizeof fileRef.path - 1] = '\0';
}

FileStream::FileStream() : stream_(nullptr) { std::memset(&spec_, 0, sizeof spec_); }

FileStream::~FileStream() { Close(); }

bool FileStream::Open(const FileSpec& fileRef, int32_t mode) {
    Close();
    // Stored before the checks, so Spec names the requested file even when opening fails.
    spec_ = fileRef;
    spec_.path[sizeof spec_.path - 1] = '\0';
    const char* how = mode == FileRead ? "rb" : mode == FileWrite ? "wb" : nullptr;
    if (how == nullptr || spec_.path[0] == '\0') return false;
    stream_ = std::fopen(spec_.path, how);
    return stream_ != nullptr;
}

bool FileStream::Seek(int32_t offset, int32_t origin) {
    if (!stream_) return false;
    int whence = origin == SeekStart ? SEEK_SET : origin == SeekEnd ? SEEK_END : SEEK_CUR;
    return std::fseek(stream_, offset, whence) == 0;
}

int32_t FileStream::Read(void* buffer, int32_t count) {
    if (!stream_) return -1;
    if (buffer == nullptr || count <= 0) return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), stream_));
}

int32_t FileStream::Write(const void* buffer, int32_t count) {
    if (!stream_) return -1;
    if (buffer == nullptr || count <= 0) return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), stream_));
}

void FileStream::Close() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
}

int32_t FileStream::Length() {
    if (!stream_) return -1;
    long here = std::ftell(stream_);
    // The position was saved first because measuring moves it to the end.
    if (here < 0 || std::fseek(stream_, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(stream_);
    std::fseek(stream_, here, SEEK_SET);
    return end < 0 || end > 0x7FFFFFFFL ? -1 : static_cast<int32_t>(end);
}
