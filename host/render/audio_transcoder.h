// Sound that the output's container cannot hold as it is: decoded and
// encoded again in the container's own audio codec (AAC for MP4), its
// timing kept. Everything else is copied.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <functional>
#include <string>

class AudioTranscoder {
public:
    ~AudioTranscoder();
    // The encoder the container takes for sound; null when there is none.
    static const AVCodec* EncoderFor(const AVOutputFormat* format);
    // False with `error` (without the output's name).
    bool Open(const AVStream* in, const AVOutputFormat* format, const AVCodec* codec, std::string& error);
    const AVCodecContext* Encoder() const { return encoder_; }
    // One packet of the input stream (null: the end); the packets it gives,
    // in the encoder's time base, go to `emit`.
    bool Feed(const AVPacket* packet, const std::function<bool(AVPacket*)>& emit, std::string& error);

private:
    bool encodeFrom(bool all, const std::function<bool(AVPacket*)>& emit, std::string& error);
    bool send(AVFrame* frame, const std::function<bool(AVPacket*)>& emit, std::string& error);

    AVCodecContext* decoder_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVPacket* encoded_ = nullptr;
    int chunk_ = 1024;
    int64_t nextPts_ = AV_NOPTS_VALUE;  // in samples
    AVRational inBase_ = {1, 1};
};
