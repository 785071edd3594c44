// The clip: any input FFmpeg reads, or a folder of frame files, decoded to
// 32-bit BGRA frames (the plug-in's pixels) with the rotation applied, each
// with its own timestamp; the packets of the streams that are copied come
// along in file order. Frames before the range are reached by seeking.
#pragma once

#include "host/render/render_options.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct CopiedStream {
    const AVStream* stream;  // the input's, valid while the reader lives
};

struct ClipInfo {
    int width = 0, height = 0;        // after the rotation
    AVRational timeBase = {1, 25};    // of the frames' timestamps
    AVRational frameRate = {25, 1};   // the nominal rate
    bool constantRate = true;
    AVRational pixelAspect = {1, 1};
    int64_t total = -1;               // frames in the clip, when the container says
    bool totalExact = false;
    AVPixelFormat sourceFormat = AV_PIX_FMT_NONE;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;  // in display terms: TT top first, BB bottom first
    int rotation = 0;                 // degrees turned clockwise to show it upright
    const AVDictionary* metadata = nullptr;
    std::vector<CopiedStream> copies;
};

// One thing the reader gives: a frame or a packet of a copied stream.
struct ClipItem {
    AVFrame* frame = nullptr;    // BGRA; pts counted from the range's first frame
    int64_t number = 0;          // the frame's number in the clip
    AVPacket* packet = nullptr;  // of info.copies[copy], timestamps shifted alike
    int copy = -1;
};

void ReleaseItem(ClipItem& item);

class ClipReader {
public:
    ClipReader();
    ~ClipReader();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    // Opens the clip and decodes up to the range's first frame, so the
    // clip's facts are known; false with a one-line `error`.
    bool Open(const RenderOptions& options, std::string& error);
    const ClipInfo& Info() const { return info_; }
    // Frames decoded so far, those before the range included: what seeking saves.
    const std::atomic<int64_t>* Decoded() const { return &decodedCount_; }
    // 1 with an item, 0 at the end of the range, -1 with `error`.
    int Next(ClipItem& item, std::string& error);

private:
    bool openFolder(const RenderOptions& options, std::string& error);
    bool openContainer(const RenderOptions& options, std::string& error);
    bool setRange(const RenderOptions& options, std::string& error);
    bool buildGraph(const AVFrame* decoded, std::string& error);
    int readFolderFrame(std::string& error);
    int readContainer(std::string& error);
    int decode(AVPacket* packet, std::string& error);
    int takeFiltered(std::string& error);
    void acceptFrame(AVFrame* frame);
    void takePacket(AVPacket* packet, int copy);
    double seconds(int64_t ts, AVRational base) const;

    ClipInfo info_;
    std::string name_;
    // A container.
    AVFormatContext* input_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    int videoIndex_ = -1;
    std::vector<int> copyOf_;  // input stream -> copies index, -1 when not copied
    struct Graph;
    std::unique_ptr<Graph> graph_;
    AVPacket* packet_ = nullptr;
    AVFrame* decoded_ = nullptr;
    // A folder of frame files.
    std::vector<std::string> files_;
    size_t nextFile_ = 0;
    // The range.
    int64_t first_ = 0, last_ = -1;       // by number
    double startSeconds_ = -1, endSeconds_ = -1;  // by time, from the clip's start
    int64_t streamStart_ = 0;             // in the frames' time base
    int64_t nextNumber_ = 0;              // -1: from the next frame's timestamp
    bool rangeStarted_ = false;
    int64_t rangeStart_ = 0;              // the first frame's pts
    int64_t rangeEnd_ = 0;                // the last frame's end, in the frames' time base
    int64_t lastPts_ = AV_NOPTS_VALUE;
    bool videoDone_ = false, inputEnded_ = false, readPast_ = false;
    std::atomic<int64_t> decodedCount_{0};
    std::deque<ClipItem> out_;
    std::deque<ClipItem> early_;  // packets read before the first frame of the range
};
