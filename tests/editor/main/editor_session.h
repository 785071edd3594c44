// The editor opened in-process as a host opens it: one effect instance of
// the stand-in host library with a clip of generated frames, RunEditor on
// the test thread, and a driver on a helper thread that acts on the window.
#pragma once

#include "host/avx/avx.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum { ClipWidth = 320, ClipHeight = 240, ClipFrames = 300 };

using SessionInstance = avxInstance_v1;

// Points the library at the test program's resources and writes the
// settings file the library reads when it starts, before anything starts it.
void prepareLibrary(const std::string& settings);

// The visible main window of this process, or null after the timeout.
HWND findMainWindow(int timeoutMs = 20000);

// The instance's clip, its facts and (optionally) stored data.
void prepareInstance(SessionInstance& instance, const std::vector<uint8_t>* data);
std::vector<uint8_t> instanceData(const avxInstance_v1& instance);

// Runs the editor on `instance`; `driver` gets the main window on a helper
// thread and must close the editor by its input. A window still open 15 s
// after the driver returned is quit without applying, so that the test does
// not hang, and the test fails. Answers RunEditor's result; `found` tells
// whether a window appeared.
int32_t runEditorSession(avxInstance_v1& instance, const std::function<void(HWND)>& driver,
                         bool* found = nullptr);

// Waits up to `ms` for `done`, looking every 25 ms; answers whether it came.
template <typename Condition>
bool waitFor(Condition done, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 25) {
        if (done()) return true;
        Sleep(25);
    }
    return done();
}

// Keys for xdotool to the window, after giving it the X focus.
bool sendKeys(HWND window, const std::string& keys);
// A key by its virtual-key code, pressed and released through Windows' own
// input queue: for keys the X keyboard gives only after changing its lock
// state or its map, whose events Wine may read late or translate by the old map.
bool sendVirtualKey(HWND window, WORD key);
// Any xdotool commands, after giving `window` the X focus.
bool sendInput(HWND window, const std::string& commands);
// Runs `work` on the editor's own thread, between its messages, and waits
// for it: a driver reads and sets the editor's state there without racing it.
void runInEditor(HWND mainWindow, const std::function<void()>& work);
// Any program of the machine Wine runs on, waited for; false when it could not start.
bool runUnixProgram(const std::string& commandLine);
// The folder of the build tree's test artefacts, as a Unix path (created).
std::string artefactsFolder();
std::string sourceFolder();
// What a Windows program writes to its standard output, waited for.
std::string runAndCapture(const std::string& commandLine);
// The text of a menu item, by command.
std::string menuItemText(HMENU menu, UINT id);
