// The output: the composed BGRA frames encoded in a pixel format the
// encoder takes, with the clip's colour description, field order and pixel
// aspect, and the copied streams' packets, cut to the frames written.
#pragma once

#include "host/render/audio_transcoder.h"
#include "host/render/clip_reader.h"
#include "host/render/output_place.h"
#include "host/render/render_options.h"
#include "host/render/subtitle_transcoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <deque>
#include <memory>
#include <string>
#include <vector>

class VideoWriter {
public:
    // Frames are converted by `conversionLanes` lanes at once (clamped to
    // 1 .. MaxConversionLanes).
    explicit VideoWriter(int conversionLanes);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Chooses the encoder and the format, opens both and writes the header.
    // `interlaced` is 1 top field first, 2 bottom first, 0 progressive.
    // False with a one-line `error`.
    bool Open(const RenderOptions& options, const ClipInfo& clip, OutputPlace& place, int interlaced,
              int64_t firstNumber, std::string& error);
    // One composed frame (pts in the clip's time base, it stays the caller's)
    // in the encoder's pixel format: `converted` is the caller's to free.
    // Each lane converts on one thread at a time, frame after frame; the
    // lanes run at once, beside the writing.
    static constexpr int MaxConversionLanes = 16;
    int ConversionLanes() const { return static_cast<int>(graphs_.size()); }
    bool Convert(int lane, const AVFrame* frame, AVFrame*& converted, std::string& error);
    // One converted frame, encoded; it stays the caller's.
    bool WriteFrame(AVFrame* converted, std::string& error);
    // One packet of a copied stream; the writer takes it.
    bool WritePacket(AVPacket* packet, int copy, std::string& error);
    // Flushes the encoder and writes the copied streams up to the end of the
    // last frame, then the trailer.
    bool Finish(std::string& error);
    // The time written so far, in seconds.
    double WrittenSeconds() const { return writtenSeconds_; }
    int64_t FramesWritten() const { return framesWritten_; }

private:
    bool chooseEncoder(const RenderOptions& options, const ClipInfo& clip, std::string& error);
    bool buildGraph(const ClipInfo& clip, int interlaced, std::string& error);
    bool encode(AVFrame* frame, std::string& error);
    bool flushCopies(double until, std::string& error);
    bool transcode(int copy, const AVPacket* packet, std::string& error);
    std::string failure(int ret) const;

    std::string name_, ext_;
    AVFormatContext* output_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    const AVCodec* codec_ = nullptr;
    AVStream* video_ = nullptr;
    AVPixelFormat pixelFormat_ = AV_PIX_FMT_NONE;
    AVRational clipBase_ = {1, 25};
    struct Graph;
    std::vector<std::unique_ptr<Graph>> graphs_;
    bool buildLane(std::unique_ptr<Graph>& lane, const ClipInfo& clip, int interlaced, std::string& error);
    AVPacket* encoded_ = nullptr;
    std::vector<AVStream*> copies_;  // per copied stream, null when left out
    std::vector<AVRational> copyBase_;
    // Per copied stream, null when it is copied as it is.
    std::vector<std::unique_ptr<AudioTranscoder>> transcoders_;
    std::vector<std::unique_ptr<SubtitleTranscoder>> subtitles_;
    std::deque<std::pair<AVPacket*, int>> waiting_;  // copied packets ahead of the video
    ClipInfo clip_;
    int interlaced_ = 0;
    int64_t lastPts_ = AV_NOPTS_VALUE;
    double endSeconds_ = 0, writtenSeconds_ = 0;
    int64_t framesWritten_ = 0;
    bool headerWritten_ = false, opened_ = false, finished_ = false;
};
