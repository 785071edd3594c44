// A file reference as shows store it: volume, directory id, then the path.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct FileSpec {
    int16_t volume;
    int32_t directory;
    char path[256];
};
#pragma pack(pop)

static_assert(sizeof(FileSpec) == 262, "stored file reference is 262 bytes");
static_assert(offsetof(FileSpec, path) == 6, "path starts at byte 6");

inline bool FileSpecEmpty(const FileSpec& fileRef) { return fileRef.path[0] == '\0'; }

// Copies `path` into the reference's path, cut to 255 characters; volume and
// directory are left as they are.
void SetFileSpecPath(FileSpec& fileRef, const char* path);
