// The few operating-system services the portable core needs. The Windows
// side makes the real Win32 calls; the native side does the nearest honest
// thing so that the core runs and is tested on Linux.
#pragma once

#include <cstdint>
#include <cstdio>

struct Rect;

typedef void* DeviceContext;

// A message for the user; `number` is appended as "  [ n ]" unless it is NoNumber.
void PlatformMessageBox(const char* text, int32_t number);

enum CursorShape : int32_t {
    CursorArrow = 0,
    CursorWait = 1,
};
void PlatformSetCursor(CursorShape shape);

void PlatformBeep();

uint32_t PlatformTickCount();

// The processors this process may run on (its affinity: a program started
// under taskset or with a narrowed mask has fewer than the machine), at least 1.
int32_t PlatformUsableCores();

// Low byte of GetVersion: the Windows major version.
int32_t PlatformWindowsMajorVersion();

// GetWindowsDirectoryA into `dest` (at most `capacity` - 1 characters); false on failure.
bool PlatformWindowsDirectory(char* dest, int32_t capacity);

// Reads a string value under HKEY_LOCAL_MACHINE; false when the key or value is missing.
bool PlatformReadMachineRegistry(const char* keyPath, const char* valueName, char* dest,
                                 int32_t capacity);

// A monochrome bitmap resource: rows bottom-up, `rowBytes` apart, most
// significant bit first. Release with PlatformReleaseMonoBitmap.
struct MonoBitmap {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    const uint8_t* bits;
    void* handle;
};
bool PlatformLoadMonoBitmap(int32_t resourceId, MonoBitmap& bitmap);
void PlatformReleaseMonoBitmap(MonoBitmap& bitmap);

// StretchDIBits of a bottom-up DIB (header followed by its palette).
int32_t PlatformBlit(const Rect& dest, const Rect& source, DeviceContext dc,
                     const void* header, const void* pixels);

// Loading a library at run time by name.
void* PlatformLoadLibrary(const char* name);
void* PlatformLibrarySymbol(void* library, const char* name);
void PlatformFreeLibrary(void* library);

// The folder separator of paths the library builds: '\\' on Windows.
char PlatformPathSeparator();

// Replaces `target` by `source` only once `source` is complete; false leaves
// the old target as it was.
bool PlatformReplaceFile(const char* source, const char* target);

// Writes what the open file holds through to the disk (FlushFileBuffers,
// fsync), so that a replace never puts an unwritten file in the target's place.
bool PlatformFlushToDisk(std::FILE* file);

// Test hooks: every message reaches the hook before it is shown; beeps are counted.
typedef void (*PlatformMessageHook)(const char* text, int32_t number);
void PlatformSetMessageHook(PlatformMessageHook hook);
uint32_t PlatformBeepCount();
