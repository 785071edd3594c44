// A clip decoded by a separate decoder program (ffmpeg), started at the frame
// wanted, its raw 32-bit frames (blue, green, red, alpha; top row first)
// taken over a loopback connection: under Wine the decoder is a Linux
// program, to which no Windows pipe reaches, while a socket does.
#pragma once

#include "host/qvhost/clip_frames.h"

#include <cstdint>
#include <string>

struct DecoderSetup {
    std::string program;  // the decoder to run
    std::string input;    // the clip
    int32_t rateNum = 30000;  // the clip's own frame rate, which times a start
    int32_t rateDen = 1001;
    int32_t width = 0;
    int32_t height = 0;
};

// The command that decodes `input` (named as the decoder reads it) from
// frame `first` on and sends the frames to `port` on this machine's loopback
// address, quoted for CreateProcess. Its messages go to the report file that
// FFREPORT names, none to the console.
std::string DecoderCommandLine(const DecoderSetup& setup, const std::string& input, int32_t first, int port);

// One argument as the C runtime's command-line parser gives it back.
std::string QuoteArgument(const std::string& argument);

class DecoderStream : public FrameStream {
public:
    explicit DecoderStream(const DecoderSetup& setup);
    ~DecoderStream() override;
    bool Start(int32_t first, std::string& error) override;
    bool Next(uint8_t* pixels, std::string& error) override;

private:
    struct Connection;
    void stop();
    bool spoke() const;
    std::string decoderSays() const;

    DecoderSetup setup_;
    Connection* connection_;
    // Under Wine a Linux decoder reads Linux paths; a Windows one, Windows paths.
    bool linuxPaths_ = false;
    std::string input_;
    int32_t runs_ = 0;
};
