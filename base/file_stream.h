// The file object through which show and picture files are read and written.
#pragma once

#include "base/file_spec.h"

#include <cstdint>
#include <cstdio>

enum FileMode : int32_t {
    FileRead = 1,
    FileWrite = 2,
};

enum SeekOrigin : int32_t {
    SeekStart = 0,
    SeekEnd = 1,
    SeekCurrent = 2,
};

class FileStream {
public:
    FileStream();
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool Open(const FileSpec& fileRef, int32_t mode);
    bool Seek(int32_t offset, int32_t origin);
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* buffer, int32_t count);
    void Close();

    bool IsOpen() const { return stream_ != nullptr; }
    const FileSpec& Spec() const { return spec_; }
    // Length of the open file in bytes, -1 when closed; the position is kept.
    int32_t Length();

private:
    std::FILE* stream_;
    FileSpec spec_;
};
