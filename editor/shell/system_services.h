// Thin wrappers of the Win32 services the panels' own modal loops, the
// playback timing and the menu commands use.
#pragma once

#include <windows.h>

#include <cstdint>

class EditorWindow;

// A message for any window, removed from the queue; true when one was taken.
bool peekMessage(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam,
                 DWORD* time = nullptr, POINT* point = nullptr);
// Waits for a message for any window; false only for WM_QUIT.
bool getMessage(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam,
                DWORD* time = nullptr, POINT* point = nullptr);
// Rebuilds the message, translates and dispatches it.
void dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time,
                     POINT point);

// Every pointer message goes to `window`, wherever the pointer is, until
// releaseMouse(): drags keep their own window's coordinates.
void captureMouse(HWND window);
void releaseMouse();

uint32_t tickCount();
// Counts a second; at least 1, also when the system has no counter.
int64_t perfFrequency();
int64_t perfCounter();
void beep(uint32_t type);
bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void deleteObject(HGDIOBJ object);
// The shell's "open" verb on `path`, owned by the window.
void openHelpFile(EditorWindow* window, const char* path);
