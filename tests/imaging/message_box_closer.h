// Windows test programs: message boxes are modal, so a helper thread
// answers every one the library opens with OK while it lives. Natively the
// messages only go to standard error and this does nothing.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <thread>

class MessageBoxCloser {
public:
    MessageBoxCloser() : running_(true), thread_([this] { run(); }) {}
    ~MessageBoxCloser() {
        running_ = false;
        thread_.join();
    }
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

private:
    void run() {
        while (running_) {
            // The library's boxes carry its name as their caption.
            HWND box = FindWindowA("#32770", "Quorvantile");
            if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
            Sleep(5);
        }
    }
    std::atomic<bool> running_;
    std::thread thread_;
};
#else
class MessageBoxCloser {
public:
    MessageBoxCloser() {}
    ~MessageBoxCloser() {}
};
#endif
