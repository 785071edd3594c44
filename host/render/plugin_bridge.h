// The frames composed by the real plug-in: qvhost.exe under Wine renders
// them, reading raw BGRA frames on its standard input and writing them back
// on its standard output, pipelined. It runs in a process group of its own,
// so Ctrl+C reaches this program alone, which ends its input after the
// frame in hand. The plug-in's settings file, which qvhost.exe changes for
// the render's overrides, is put back as it was whatever becomes of it.
#pragma once

#include "host/render/render_options.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class PluginBridge {
public:
    ~PluginBridge();
    // Starts qvhost.exe for frames `first` on of a clip of `total` frames
    // (an estimate; -1 unknown). False with a one-line `error`.
    bool Start(const RenderOptions& options, Fields fields, int width, int height, double rate,
               int64_t first, int64_t total, int sarNum, int sarDen, std::string& error);
    // Hands a frame over (the composing side).
    bool Send(const AVFrame* frame, std::string& error);
    // Takes the next rendered frame into `frame`, a writable BGRA frame (the writing side).
    bool Receive(AVFrame* frame, std::string& error);
    // No more frames: qvhost.exe finishes those it holds.
    void CloseInput();
    // Waits for qvhost.exe; its exit status (1 when it died of a signal).
    int Finish();
    // Stops it at once.
    void Kill();

private:
    pid_t child_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> buffer_;
    std::string settingsPath_;
    std::vector<char> settings_;
    bool settingsExisted_ = false;
    int status_ = -1;
};
