// Text subtitles that the output's container cannot hold as they are (SRT
// into MP4, MP4's own text into Matroska): decoded and encoded again in the
// container's text format, each at its own time. Picture subtitles cannot
// change format this way and are left out.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <functional>
#include <string>

class SubtitleTranscoder {
public:
    ~SubtitleTranscoder();
    // False with `error` when the stream or the container has no text format to meet in.
    bool Open(const AVStream* in, const AVOutputFormat* format, std::string& error);
    const AVCodecContext* Encoder() const { return encoder_; }
    // One packet of the input stream; the packet it gives, in the input's time base, goes to `emit`.
    bool Feed(const AVPacket* packet, const std::function<bool(AVPacket*)>& emit, std::string& error);

private:
    AVCodecContext* decoder_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVPacket* encoded_ = nullptr;
};
