// Windows side of the core's operating-system services: the real Win32 calls.
#include "platform/platform.h"

#include "base/geometry.h"

#include "platform/win32/module_handle.h"
#include "platform/win32/platform_routes.h"

#include <io.h>

#include <cstdio>


// The program's own module until the plug-in's attach hook names the DLL.
HINSTANCE moduleHandle = GetModuleHandleA(nullptr);

namespace {
PlatformMessageHook messageHook = nullptr;
uint32_t beeps = 0;
EditorMessageBoxRoute editorMessageBox = nullptr;
EditorCursorRoute editorCursor = nullptr;
}  // namespace

void PlatformRouteToEditor(EditorMessageBoxRoute messageBox, EditorCursorRoute setCursor) {
    // Both routes are replaced together; a null one turns that service off again.
    editorMessageBox = messageBox;
    editorCursor = setCursor;
}

void PlatformSetMessageHook(PlatformMessageHook hook) { messageHook = hook; }

uint32_t PlatformBeepCount() { return beeps; }

void PlatformMessageBox(const char* text, int32_t number) {
    if (messageHook) messageHook(text, number);
    // The number is passed on unformatted, NoNumber included, so the route decides how to show it.
    // With a hook and a route both set, the message goes to both.
    if (editorMessageBox) editorMessageBox(text, number);
}

void PlatformSetCursor(CursorShape shape) {
    if (editorCursor) editorCursor(shape);
}

void PlatformBeep() {
    beeps++;
    MessageBeep(0);
}

uint32_t PlatformTickCount() { return GetTickCount(); }

int32_t PlatformUsableCores() {
    DWORD_PTR process = 0, system = 0;
    int32_t count = 0;
    // Each round clears the lowest set bit, so the loop runs once per usable processor: 1011
    // becomes 1010, 1000, then 0, a count of 3. A failed call leaves the mask and count at zero,
    // which is reported as 1.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process != 0; process &= process - 1) ++count;
    return count > 0 ? count : 1;
}

int32_t PlatformWindowsMajorVersion() { return static_cast<int32_t>(GetVersion() & 0xFF); }

bool PlatformWindowsDirectory(char* dest, int32_t capacity) {
    if (dest == nullptr || capacity < 2) return false;
    UINT n = GetWindowsDirectoryA(dest, static_cast<UINT>(capacity));
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed with it. "C:\Windows" returns 10 for a capacity of 11 and passes, but 11
    // for a capacity of 10 and is refused.
    if (n == 0 || n >= static_cast<UINT>(capacity)) {
        dest[0] = '\0';
        return false;
    }
    return true;
}

bool PlatformReadMachineRegistry(const char* keyPath, const char* valueName, char* dest,
                                 int32_t capacity) {
    if (dest == nullptr || capacity < 1) return false;
    dest[0] = '\0';
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // A registry string may be stored without a terminator, so one byte is kept for the one added
    // below. A value longer than this fails the query with ERROR_MORE_DATA and is refused whole,
    // not cut short.
    DWORD size = static_cast<DWORD>(capacity - 1);
    LONG result = RegQueryValueExA(key, valueName, nullptr, &type,
                                   reinterpret_cast<BYTE*>(dest), &size);
    RegCloseKey(key);
    // A REG_EXPAND_SZ value is handed over as stored, with names such as %SystemRoot% left
    // unexpanded.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        dest[0] = '\0';
        return false;
    }
    // size now holds the bytes read. "abc" stored with its terminator gives 4, and the extra zero
    // at dest[4] does no harm.
    dest[size < static_cast<DWORD>(capacity) ? size : capacity - 1] = '\0';
    return true;
}

bool PlatformLoadMonoBitmap(int32_t resourceId, MonoBitmap& bitmap) {
    bitmap = MonoBitmap{0, 0, 0, nullptr, nullptr};
    // LR_CREATEDIBSECTION keeps the resource's own bit depth and gives pixels that can be read
    // through bmBits; a device-dependent bitmap would leave that pointer null and be refused
    // below.
    HBITMAP handle = static_cast<HBITMAP>(LoadImageA(moduleHandle, MAKEINTRESOURCEA(resourceId),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (handle == nullptr) return false;
    BITMAP info;
    if (GetObjectA(handle, sizeof info, &info) == 0 || info.bmBits == nullptr ||
        info.bmBitsPixel != 1) {
        DeleteObject(handle);
        return false;
    }
    bitmap.width = info.bmWidth;
    bitmap.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    bitmap.rowBytes = info.bmWidthBytes;
    // The pixels belong to the bitmap object, so this pointer is valid only until
    // PlatformReleaseMonoBitmap deletes the handle.
    bitmap.bits = static_cast<const uint8_t*>(info.bmBits);
    bitmap.handle = handle;
    return true;
}

void PlatformReleaseMonoBitmap(MonoBitmap& bitmap) {
    if (bitmap.handle) DeleteObject(static_cast<HBITMAP>(bitmap.handle));
    bitmap = MonoBitmap{0, 0, 0, nullptr, nullptr};
}

int32_t PlatformBlit(const Rect& dest, const Rect& source, DeviceContext dc, const void* header,
                     const void* pixels) {
    HDC hdc = static_cast<HDC>(dc);
    // Shrinking drops rows and columns instead of combining their colours. The mode stays set on
    // the caller's device context.
    SetStretchBltMode(hdc, COLORONCOLOR);
    int destHeight = dest.bottom - dest.top;
    int sourceHeight = source.bottom - source.top;
    // StretchDIBits mirrors the picture when source and destination sizes differ in sign. Both
    // heights are made positive to rule out a vertical flip; widths keep their sign.
    return StretchDIBits(hdc, dest.left, dest.top, dest.right - dest.left,
                         destHeight < 0 ? -destHeight : destHeight, source.left, source.top,
                         source.right - source.left, sourceHeight < 0 ? -sourceHeight : sourceHeight,
                         pixels, static_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
}

void* PlatformLoadLibrary(const char* name) {
    // Windows counts loads, so every successful call needs its own PlatformFreeLibrary.
    return name ? reinterpret_cast<void*>(LoadLibraryA(name)) : nullptr;
}

void* PlatformLibrarySymbol(void* library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void PlatformFreeLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

bool PlatformReplaceFile(const char* source, const char* target) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
    // Write-through holds the return until the move has reached the disk.
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PlatformFlushToDisk(std::FILE* file) {
    // The C library's buffer must go to the system first, since FlushFileBuffers sees only what
    // has been written to the handle.
    if (file == nullptr || std::fflush(file) != 0) return false;
    // The handle still belongs to the stream, so it is not closed here.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

char PlatformPathSeparator() { return '\\'; }
