/*
 * Reads a clip, either a folder of pictures or a container FFmpeg can demux, and gives out BGRA
 * frames and packets of the copied streams, cut to a range and moved so that its first frame is at
 * time 0. Open settles the range and reads up to that frame; Next takes items from out_ and reads
 * more input when it is empty. Folder pictures pass through swscale, container frames through a
 * decoder and a filter graph, and both end in acceptFrame, which numbers and selects them. The
 * range's state, from rangeStarted_ to videoDone_, also decides which packets are kept.
 */
#include "host/render/clip_reader.h"

#include "host/qvhost/natural_order.h"
#include "host/render/av_error.h"
#include "host/render/filter_chain.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libswscale/swscale.h>
}

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Frames above this are no video this program can compose (a raster's limit).
const int kMaxSide = 8192;

// A path that does not exist gives false and so goes on to openContainer, which reports it.
bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Case does not matter, and what follows the last dot decides: "A.BMP" and "shot.0001.png" pass,
// while a hidden ".x.bmp" does not.
bool frameFileName(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name[0] == '.') return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "bmp" || ext == "tga" || ext == "png";
}

// An empty text is refused before the library sees it, which leaves `rate` as the caller set it.
bool parseRate(const std::string& text, AVRational& rate) {
    return !text.empty() && av_parse_video_rate(&rate, text.c_str()) >= 0 && rate.num > 0 && rate.den > 0;
}

// Degrees clockwise that turn the stored picture upright, as ffmpeg's autorotate reads them.
int rotationOf(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr || size < 9 * sizeof(int32_t)) return 0;
    // The library counts counterclockwise, so the sign is turned, and the next step brings the
    // angle into one full turn. A stored -90 becomes 90; a stored 90 becomes -90 and then 270.
    double theta = -std::round(av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix)));
    theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
    return static_cast<int>(std::lround(theta)) % 360;
}

// One picture file decoded whole.
bool decodePictureFile(const std::string& path, AVFrame* frame, std::string& error) {
    AVFormatContext* input = nullptr;
    int ret = avformat_open_input(&input, path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        error = path + ": " + AvErrorText(ret);
        return false;
    }
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    bool done = false;
    ret = avformat_find_stream_info(input, nullptr);
    const AVCodec* codec = nullptr;
    int index = ret < 0 ? ret : av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index >= 0 && packet && (decoder = avcodec_alloc_context3(codec)) != nullptr &&
        avcodec_parameters_to_context(decoder, input->streams[index]->codecpar) >= 0 &&
        (ret = avcodec_open2(decoder, codec, nullptr)) >= 0) {
        while (!done && (ret = av_read_frame(input, packet)) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                done = avcodec_receive_frame(decoder, frame) >= 0;
            av_packet_unref(packet);
        }
        // A decoder may hold its picture back until it learns that the input has ended, which the
        // null packet tells it.
        if (!done && avcodec_send_packet(decoder, nullptr) >= 0) done = avcodec_receive_frame(decoder, frame) >= 0;
    } else if (index < 0) {
        ret = index;
    }
    // `ret` can hold a success here although no picture came, so a general code for invalid data
    // takes its place.
    if (!done) error = path + ": " + AvFailure(ret < 0 ? ret : AVERROR_INVALIDDATA);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return done;
}

}  // namespace

// Both calls accept null, so this serves items with a frame as well as items with a packet, and it
// leaves the pointers null.
void ReleaseItem(ClipItem& item) {
    av_frame_free(&item.frame);
    av_packet_free(&item.packet);
}

// Decoded frames to upright BGRA.
struct ClipReader::Graph {
    // Freeing the graph also frees its filters; source and sink are borrowed from it.
    ~Graph() { avfilter_graph_free(&graph); }
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    // Size and pixel format of the decoded frames the graph was built for, before any rotation;
    // decode compares each new frame with them.
    int width = 0, height = 0, format = -1;
};

// An allocation that failed here is reported by Open.
ClipReader::ClipReader() : packet_(av_packet_alloc()), decoded_(av_frame_alloc()) {}

ClipReader::~ClipReader() {
    // Items still queued belong to the reader; those given out by Next no longer do.
    for (ClipItem& item : out_) ReleaseItem(item);
    for (ClipItem& item : early_) ReleaseItem(item);
    graph_.reset();
    av_frame_free(&decoded_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&input_);
}

double ClipReader::seconds(int64_t ts, AVRational base) const { return ts * av_q2d(base); }

bool ClipReader::Open(const RenderOptions& options, std::string& error) {
    name_ = options.inputName;
    if (!packet_ || !decoded_) {
        error = name_ + ": " + AvErrorText(AVERROR(ENOMEM));
        return false;
    }
    bool folder = options.input != "-" && isFolder(options.input);
    if (!(folder ? openFolder(options, error) : openContainer(options, error))) return false;
    // The range is worked out from the frame rate and the clip's length, so the source has to be
    // open first.
    if (!setRange(options, error)) return false;
    // Up to the range's first frame: then every fact of the clip is known.
    while (!rangeStarted_) {
        int got = folder ? readFolderFrame(error) : readContainer(error);
        // As long as no frame has come through, the failure is put down to the format. The name is
        // cut off and set in front again: "clip: reason" becomes "clip: ffmpeg cannot read it as
        // video: reason".
        if (got < 0 && !folder && lastPts_ == AV_NOPTS_VALUE && error.compare(0, name_.size() + 2, name_ + ": ") == 0)
            error = name_ + ": ffmpeg cannot read it as video: " + error.substr(name_.size() + 2);
        if (got < 0) return false;
        if (got == 0) break;
    }
    if (!rangeStarted_) {
        if (info_.total > 0 && options.framesGiven)
            error = name_ + ": the clip has frames 0-" + std::to_string(info_.total - 1) + ", no frame " +
                    std::to_string(first_);
        else
            error = name_ + ": the clip gave no frames" + (options.framesGiven || !options.start.empty()
                                                               ? std::string(" in the range asked for")
                                                               : std::string());
        return false;
    }
    return true;
}

bool ClipReader::openFolder(const RenderOptions& options, std::string& error) {
    DIR* dir = opendir(options.input.c_str());
    if (dir == nullptr) {
        error = name_ + ": " + AvErrorText(AVERROR(errno));
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (frameFileName(name)) files_.push_back(name);
    }
    closedir(dir);
    if (files_.empty()) {
        error = name_ + ": no BMP, Targa or PNG frames in the folder";
        return false;
    }
    // The place in the sorted list is the frame's number, as readdir promises no order. Gaps in
    // the names do not count: files 1, 2 and 5 are frames 0, 1 and 2.
    std::sort(files_.begin(), files_.end(), NaturalLess);
    for (std::string& name : files_) name = options.input + "/" + name;
    AVRational rate = {30000, 1001};
    parseRate(options.rate, rate);
    info_.frameRate = rate;
    // One tick is one frame, so a file's index can serve as its timestamp.
    info_.timeBase = av_inv_q(rate);
    info_.constantRate = true;
    info_.total = static_cast<int64_t>(files_.size());
    info_.totalExact = true;
    // The first file fixes the size that the files read later have to match. It is decoded here
    // for its size and format and again when its turn comes.
    AVFrame* first = av_frame_alloc();
    if (!first || !decodePictureFile(files_[0], first, error)) {
        av_frame_free(&first);
        if (error.empty()) error = name_ + ": " + AvErrorText(AVERROR(ENOMEM));
        return false;
    }
    info_.width = first->width;
    info_.height = first->height;
    info_.sourceFormat = static_cast<AVPixelFormat>(first->format);
    av_frame_free(&first);
    if (info_.width > kMaxSide || info_.height > kMaxSide) {
        error = files_[0] + ": frames of " + std::to_string(info_.width) + "x" + std::to_string(info_.height) +
                " are larger than 8192 pixels a side";
        return false;
    }
    return true;
}

// Returns 1 when a picture was read, 0 at the end and -1 with `error` on a failure, the same
// values as readContainer.
int ClipReader::readFolderFrame(std::string& error) {
    if (videoDone_ || nextFile_ >= files_.size()) return 0;
    // Files before the first frame are skipped without being opened. With a start given as a time
    // first_ is 0, so the earlier pictures are decoded and then dropped by acceptFrame.
    if (!rangeStarted_ && nextFile_ < static_cast<size_t>(first_)) nextFile_ = static_cast<size_t>(first_);
    if (nextFile_ >= files_.size()) return 0;
    if (last_ >= 0 && static_cast<int64_t>(nextFile_) > last_) {
        videoDone_ = true;
        return 0;
    }
    const std::string& path = files_[nextFile_];
    AVFrame* picture = av_frame_alloc();
    AVFrame* bgra = av_frame_alloc();
    bool ok = picture && bgra && decodePictureFile(path, picture, error);
    if (ok && (picture->width != info_.width || picture->height != info_.height)) {
        error = path + ": " + std::to_string(picture->width) + "x" + std::to_string(picture->height) +
                ", the first frame " + std::to_string(info_.width) + "x" + std::to_string(info_.height);
        ok = false;
    }
    if (ok) {
        bgra->format = AV_PIX_FMT_BGRA;
        bgra->width = info_.width;
        bgra->height = info_.height;
        SwsContext* scale = sws_getContext(picture->width, picture->height,
                                           static_cast<AVPixelFormat>(picture->format), info_.width,
                                           info_.height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        int ret = scale ? av_frame_get_buffer(bgra, 0) : AVERROR(ENOMEM);
        if (ret >= 0)
            sws_scale(scale, picture->data, picture->linesize, 0, picture->height, bgra->data, bgra->linesize);
        sws_freeContext(scale);
        if (ret < 0) {
            error = path + ": " + AvErrorText(ret);
            ok = false;
        }
    }
    av_frame_free(&picture);
    if (!ok) {
        av_frame_free(&bgra);
        if (error.empty()) error = path + ": " + AvErrorText(AVERROR(ENOMEM));
        return -1;
    }
    decodedCount_.fetch_add(1);
    bgra->pts = static_cast<int64_t>(nextFile_);
    bgra->pkt_duration = 1;
    // Set from the index because files may have been skipped; acceptFrame numbers the picture from
    // it.
    nextNumber_ = static_cast<int64_t>(nextFile_);
    ++nextFile_;
    // The frame now belongs to acceptFrame, which may free it, so it must not be used after this.
    acceptFrame(bgra);
    return 1;
}

bool ClipReader::openContainer(const RenderOptions& options, std::string& error) {
    AVDictionary* opts = nullptr;
    AVRational rate;
    // An image pattern's rate is the one asked for, as -framerate sets it.
    if (parseRate(options.rate, rate)) av_dict_set(&opts, "framerate", options.rate.c_str(), 0);
    std::string url = options.input == "-" ? "pipe:0" : options.input;
    ForgetLibraryMessage();
    int ret = avformat_open_input(&input_, url.c_str(), nullptr, &opts);
    // The demuxer has taken out the options it knows; what is left, such as a frame rate for a
    // format that takes none, is dropped without a message.
    av_dict_free(&opts);
    if (ret < 0) {
        struct stat st;
        if (ret == AVERROR(ENOENT) && options.input != "-" && stat(options.input.c_str(), &st) != 0)
            error = name_ + ": no such clip";
        else
            error = name_ + ": ffmpeg cannot read it as video: " + AvErrorText(ret);
        return false;
    }
    ret = avformat_find_stream_info(input_, nullptr);
    if (ret < 0) {
        error = name_ + ": ffmpeg cannot read it as video: " + AvFailure(ret);
        return false;
    }
    const AVCodec* codec = nullptr;
    videoIndex_ = av_find_best_stream(input_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoIndex_ < 0 || codec == nullptr) {
        error = name_ + (videoIndex_ == AVERROR_DECODER_NOT_FOUND ? ": ffmpeg has no decoder for its video"
                                                                  : ": ffmpeg cannot read it as video");
        return false;
    }
    AVStream* video = input_->streams[videoIndex_];
    // Attached cover pictures are no clip.
    if (video->disposition & AV_DISPOSITION_ATTACHED_PIC) {
        error = name_ + ": ffmpeg cannot read it as video (a still picture only)";
        return false;
    }
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_ || avcodec_parameters_to_context(decoder_, video->codecpar) < 0) {
        error = name_ + ": " + AvErrorText(AVERROR(ENOMEM));
        return false;
    }
    decoder_->pkt_timebase = video->time_base;
    // Zero lets the decoder choose its number of threads.
    decoder_->thread_count = 0;
    ret = avcodec_open2(decoder_, codec, nullptr);
    if (ret < 0) {
        error = name_ + ": the " + codec->name + " decoder: " + AvFailure(ret);
        return false;
    }
    const AVCodecParameters* par = video->codecpar;
    info_.timeBase = video->time_base;
    AVRational nominal = video->r_frame_rate.num > 0 ? video->r_frame_rate : video->avg_frame_rate;
    info_.frameRate = nominal.num > 0 && nominal.den > 0 ? nominal : AVRational{25, 1};
    // The rate counts as constant when the average equals the stream's base rate; setRange relies
    // on this to turn a frame number into a time to seek to.
    info_.constantRate = video->avg_frame_rate.num > 0 && video->r_frame_rate.num > 0 &&
                         av_cmp_q(video->avg_frame_rate, video->r_frame_rate) == 0;
    info_.pixelAspect = par->sample_aspect_ratio.num > 0 ? par->sample_aspect_ratio : AVRational{1, 1};
    info_.sourceFormat = static_cast<AVPixelFormat>(par->format);
    info_.primaries = par->color_primaries;
    info_.transfer = par->color_trc;
    info_.matrix = par->color_space;
    info_.range = par->color_range;
    // Display order: tb and bt name the field coded first, not shown first.
    switch (par->field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_BT: info_.fieldOrder = AV_FIELD_TT; break;
    case AV_FIELD_BB:
    case AV_FIELD_TB: info_.fieldOrder = AV_FIELD_BB; break;
    default: info_.fieldOrder = par->field_order == AV_FIELD_PROGRESSIVE ? AV_FIELD_PROGRESSIVE : AV_FIELD_UNKNOWN;
    }
    info_.rotation = rotationOf(video);
    info_.metadata = input_->metadata;
    // A frame count from the container is taken as exact. Otherwise the length times the rate
    // gives an estimate, 250 for 10 seconds at 25, and totalExact is not set, so setRange refuses
    // no frame because of it.
    if (video->nb_frames > 0) {
        info_.total = video->nb_frames;
        info_.totalExact = true;
    } else {
        double length = video->duration != AV_NOPTS_VALUE ? video->duration * av_q2d(video->time_base)
                        : input_->duration != AV_NOPTS_VALUE ? input_->duration / double(AV_TIME_BASE) : -1;
        if (length > 0) info_.total = std::llround(length * av_q2d(info_.frameRate));
    }
    streamStart_ = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;

    // Every other stream is copied unless left out.
    copyOf_.assign(input_->nb_streams, -1);
    // A single map that adds streams turns the default choice off. When the maps only drop
    // streams, the default choice stays and is cut down by them.
    bool positive = false;
    for (const std::string& map : options.maps) positive = positive || map[0] != '-';
    for (unsigned s = 0; s < input_->nb_streams; ++s) {
        AVStream* stream = input_->streams[s];
        if (static_cast<int>(s) == videoIndex_) continue;
        AVMediaType type = stream->codecpar->codec_type;
        bool take = !positive && type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_ATTACHMENT;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) take = false;
        // The maps apply in order and the last match wins: 0:a followed by -0:a:1 takes the sound
        // without its second track. An empty specifier matches any stream, which is what a plain 0
        // is turned into.
        for (const std::string& map : options.maps) {
            bool drop = map[0] == '-';
            std::string streams = drop ? map.substr(1) : map;
            // "0:a:1" names input 0's streams; there is one input.
            if (streams.compare(0, 2, "0:") == 0) streams = streams.substr(2);
            else if (streams == "0") streams = "";
            int match = avformat_match_stream_specifier(input_, stream, streams.c_str());
            if (match < 0) {
                error = "--map " + map + ": no such stream specifier";
                return false;
            }
            if (match > 0) take = !drop;
        }
        // Tested after the maps, so these switches override them.
        if ((type == AVMEDIA_TYPE_AUDIO && options.noAudio) || (type == AVMEDIA_TYPE_SUBTITLE && options.noSubtitles) ||
            (type == AVMEDIA_TYPE_DATA && options.noData))
            take = false;
        if (!take) {
            // Lets the demuxer skip the stream's packets; any that still arrive are dropped by
            // readContainer.
            stream->discard = AVDISCARD_ALL;
            continue;
        }
        // The index is read before the entry is added, so it points at this stream's own entry in
        // copies.
        copyOf_[s] = static_cast<int>(info_.copies.size());
        info_.copies.push_back({stream});
    }
    return true;
}

bool ClipReader::setRange(const RenderOptions& options, std::string& error) {
    double rate = av_q2d(info_.frameRate);
    first_ = options.first;
    last_ = options.last;
    double start = 0, length = -1, end = -1;
    if (!options.start.empty() && !ParseClipTime(options.start, rate, start)) {
        error = "bad value for -ss: " + options.start;
        return false;
    }
    if (!options.duration.empty() && !ParseClipTime(options.duration, rate, length)) {
        error = "bad value for -t: " + options.duration;
        return false;
    }
    if (!options.end.empty() && !ParseClipTime(options.end, rate, end)) {
        error = "bad value for -to: " + options.end;
        return false;
    }
    if (!options.start.empty() || !options.end.empty() || !options.duration.empty()) {
        // A range given in frames keeps its first frame, and a start time beside it has no effect;
        // a length or an end time can still close the range.
        if (!options.framesGiven) {
            startSeconds_ = start;
            first_ = 0;
        }
        double from = options.framesGiven ? first_ / rate : start;
        // A length goes before an end time: a start of 10 and a length of 5 end at 15 whatever the
        // end time says. An end equal to the start is refused, as no frame would be left.
        endSeconds_ = length >= 0 ? from + length : end;
        if (endSeconds_ >= 0 && endSeconds_ <= from) {
            error = "the range ends before it starts";
            return false;
        }
    }
    // Only an exact total can rule a frame out, since an estimate may be too low.
    if (options.framesGiven && info_.totalExact && first_ >= info_.total) {
        error = name_ + ": the clip has frames 0-" + std::to_string(info_.total - 1) + ", no frame " +
                std::to_string(first_);
        return false;
    }
    // Folder pictures are picked by their index, so there is nothing to seek.
    if (!files_.empty()) return true;
    // A constant rate gives each frame's time: seek there. Other clips are
    // counted from their start, the only way to know a frame's number.
    double target = startSeconds_ > 0 ? startSeconds_ : info_.constantRate && first_ > 0 ? first_ / rate : 0;
    nextNumber_ = 0;
    if (target > 0) {
        AVStream* video = input_->streams[videoIndex_];
        // Seconds become ticks counted from the stream's own start: 2 seconds at 1/12800 with a
        // start of 1024 give 26624. The seek goes to a point at or before that, and acceptFrame
        // drops the frames in between.
        int64_t ts = streamStart_ + static_cast<int64_t>(std::floor(target / av_q2d(video->time_base)));
        if (av_seek_frame(input_, videoIndex_, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
            // The decoder has to forget what it held from before the jump. The -1 tells
            // acceptFrame to work out the next frame's number from its time.
            avcodec_flush_buffers(decoder_);
            nextNumber_ = -1;
        } else if (startSeconds_ > 0) {
            nextNumber_ = 0;  // read from the start; the times still pick the frames
        }
    }
    return true;
}

bool ClipReader::buildGraph(const AVFrame* decoded, std::string& error) {
    // Runs for the first frame and again when the decoded size or pixel format changes; the reset
    // frees the graph before it.
    graph_.reset(new Graph());
    Graph& g = *graph_;
    g.graph = avfilter_graph_alloc();
    if (!g.graph) {
        error = name_ + ": " + AvErrorText(AVERROR(ENOMEM));
        return false;
    }
    g.graph->nb_threads = 1;
    g.graph->scale_sws_opts = av_strdup("flags=bicubic");
    AVStream* video = input_->streams[videoIndex_];
    // A pixel aspect in the frame itself goes before the stream's.
    AVRational sar = decoded->sample_aspect_ratio.num > 0 ? decoded->sample_aspect_ratio : info_.pixelAspect;
    char args[256];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                  decoded->width, decoded->height, decoded->format, video->time_base.num, video->time_base.den,
                  sar.num, sar.den);
    int ret = avfilter_graph_create_filter(&g.source, avfilter_get_by_name("buffer"), "in", args, nullptr, g.graph);
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&g.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                           g.graph);
    std::string chain;
    // Quarter turns are carried out; at any other angle the picture stays as it is stored.
    switch (info_.rotation) {
    case 90: chain = "transpose=clock,"; break;
    case 180: chain = "hflip,vflip,"; break;
    case 270: chain = "transpose=cclock,"; break;
    default: break;
    }
    chain += "format=bgra";
    if (ret >= 0) ret = LinkFilterChain(g.graph, g.source, g.sink, chain);
    if (ret < 0) {
        error = name_ + ": its frames cannot be converted: " + AvFailure(ret);
        return false;
    }
    g.width = decoded->width;
    g.height = decoded->height;
    g.format = decoded->format;
    info_.timeBase = av_buffersink_get_time_base(g.sink);
    // The size is read behind the filters because a quarter turn swaps the sides: 1920x1080 comes
    // out as 1080x1920.
    int w = av_buffersink_get_w(g.sink), h = av_buffersink_get_h(g.sink);
    // The first graph fixes the clip's size. A later one may take another pixel format but has to
    // put out the same size.
    if (info_.width == 0) {
        if (w > kMaxSide || h > kMaxSide) {
            error = name_ + ": frames of " + std::to_string(w) + "x" + std::to_string(h) +
                    " are larger than 8192 pixels a side";
            return false;
        }
        info_.width = w;
        info_.height = h;
        info_.pixelAspect = av_buffersink_get_sample_aspect_ratio(g.sink);
        if (info_.pixelAspect.num <= 0) info_.pixelAspect = {1, 1};
    } else if (w != info_.width || h != info_.height) {
        error = name_ + ": the frames change size (" + std::to_string(info_.width) + "x" +
                std::to_string(info_.height) + " to " + std::to_string(w) + "x" + std::to_string(h) + ")";
        return false;
    }
    return true;
}

// Reads one packet and deals with it. 1 means there may be more to read, even if nothing was
// queued; 0 is the end and -1 an error.
int ClipReader::readContainer(std::string& error) {
    if (inputEnded_) return 0;
    int ret = av_read_frame(input_, packet_);
    // A read error at the end of the file, as a cut-off recording can give, counts as the end too.
    if (ret == AVERROR_EOF || (ret < 0 && input_->pb && avio_feof(input_->pb))) {
        inputEnded_ = true;
        // The decoder and the graph may still hold frames, which the null packet brings out. This
        // happens once, as the next call returns 0 at the top.
        if (!videoDone_) return decode(nullptr, error) < 0 ? -1 : 1;
        return 0;
    }
    if (ret < 0) {
        error = name_ + ": " + AvFailure(ret);
        return -1;
    }
    int s = packet_->stream_index;
    // Streams are interleaved only roughly, so sound of the range can stand behind later video;
    // hence two seconds of slack. For a range that ends at 10 seconds, a packet timed after 12
    // ends the reading.
    if (videoDone_ && s >= 0 && s < static_cast<int>(input_->nb_streams)) {
        int64_t ts = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
        if (ts != AV_NOPTS_VALUE &&
            seconds(ts, input_->streams[s]->time_base) > seconds(rangeEnd_, info_.timeBase) + 2)
            readPast_ = true;
    }
    if (s == videoIndex_) {
        ret = videoDone_ ? 0 : decode(packet_, error);
        av_packet_unref(packet_);
        return ret < 0 ? -1 : 1;
    }
    // Some demuxers add streams while reading, but copyOf_ was sized when the clip was opened, so
    // the index is checked first.
    int copy = s >= 0 && s < static_cast<int>(copyOf_.size()) ? copyOf_[s] : -1;
    if (copy < 0) {
        av_packet_unref(packet_);
        return 1;
    }
    // The queue keeps its own packet, because packet_ is used again for the next read. takePacket
    // takes over the clone.
    AVPacket* kept = av_packet_clone(packet_);
    av_packet_unref(packet_);
    if (!kept) {
        error = name_ + ": " + AvErrorText(AVERROR(ENOMEM));
        return -1;
    }
    takePacket(kept, copy);
    return 1;
}

int ClipReader::decode(AVPacket* packet, std::string& error) {
    int ret = avcodec_send_packet(decoder_, packet);
    // A damaged packet is passed over, as ffmpeg does; the frames around it still come.
    if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF && ret != AVERROR_INVALIDDATA) {
        error = name_ + ": " + AvFailure(ret);
        return -1;
    }
    // Ends early when acceptFrame finds the range complete; frames left in the decoder are then
    // not needed.
    while (!videoDone_) {
        ret = avcodec_receive_frame(decoder_, decoded_);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
        if (ret == AVERROR_INVALIDDATA) continue;
        if (ret < 0) {
            error = name_ + ": " + AvFailure(ret);
            return -1;
        }
        decodedCount_.fetch_add(1);
        if (!graph_ || decoded_->width != graph_->width || decoded_->height != graph_->height ||
            decoded_->format != graph_->format) {
            // Frames ready in the old graph are collected before buildGraph frees it.
            if (graph_ && (ret = takeFiltered(error)) < 0) return -1;
            if (!buildGraph(decoded_, error)) return -1;
        }
        // What the container left open is filled in from the frames; a value once known is not
        // overwritten.
        if (info_.primaries == AVCOL_PRI_UNSPECIFIED) info_.primaries = decoded_->color_primaries;
        if (info_.transfer == AVCOL_TRC_UNSPECIFIED) info_.transfer = decoded_->color_trc;
        if (info_.matrix == AVCOL_SPC_UNSPECIFIED) info_.matrix = decoded_->colorspace;
        if (info_.range == AVCOL_RANGE_UNSPECIFIED) info_.range = decoded_->color_range;
        if (info_.fieldOrder == AV_FIELD_UNKNOWN && decoded_->interlaced_frame)
            info_.fieldOrder = decoded_->top_field_first ? AV_FIELD_TT : AV_FIELD_BB;
        // The decoder's best estimate replaces the plain timestamp, which may be missing or wrong;
        // acceptFrame goes by pts.
        decoded_->pts = decoded_->best_effort_timestamp;
        ret = av_buffersrc_add_frame_flags(graph_->source, decoded_, 0);
        av_frame_unref(decoded_);
        if (ret < 0 || takeFiltered(error) < 0) {
            if (error.empty()) error = name_ + ": " + AvFailure(ret);
            return -1;
        }
    }
    // A null frame ends the graph's input, so that the frames it still holds come out.
    if (packet == nullptr && graph_ && !videoDone_) {
        if (av_buffersrc_add_frame_flags(graph_->source, nullptr, 0) < 0 || takeFiltered(error) < 0) return -1;
    }
    return 0;
}

// Moves the frames the graph has ready to acceptFrame. Running out of them is the normal end and
// gives 0. A new frame is allocated for each round because acceptFrame keeps or frees the one it
// gets.
int ClipReader::takeFiltered(std::string& error) {
    while (!videoDone_) {
        AVFrame* frame = av_frame_alloc();
        if (!frame) {
            error = name_ + ": " + AvErrorText(AVERROR(ENOMEM));
            return -1;
        }
        int ret = av_buffersink_get_frame(graph_->sink, frame);
        if (ret < 0) {
            av_frame_free(&frame);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return 0;
            error = name_ + ": " + AvFailure(ret);
            return -1;
        }
        acceptFrame(frame);
    }
    return 0;
}

// Gives the frame its number and keeps it when it is in the range.
void ClipReader::acceptFrame(AVFrame* frame) {
    AVRational tb = info_.timeBase;
    double rate = av_q2d(info_.frameRate);
    // The length of one frame in ticks, at least 1: 25 frames a second and a base of 1/12800 give
    // 512.
    int64_t step = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(info_.frameRate), tb));
    // A frame without a time follows the one before it by one step, or stands at the stream's
    // start if it is the first.
    if (frame->pts == AV_NOPTS_VALUE) frame->pts = lastPts_ != AV_NOPTS_VALUE ? lastPts_ + step : streamStart_;
    // Tested before the numbering, so a frame dropped here uses up no number.
    if (lastPts_ != AV_NOPTS_VALUE && frame->pts <= lastPts_ && files_.empty()) {
        // A timestamp going back is the container's fault; ffmpeg drops such frames too.
        av_frame_free(&frame);
        return;
    }
    if (frame->pkt_duration <= 0) frame->pkt_duration = step;
    lastPts_ = frame->pts;
    // Container times count from the stream's start, which need not be 0; folder times come from
    // the index.
    double time = files_.empty() ? seconds(frame->pts - streamStart_, tb) : frame->pts / rate;
    // After a seek the first frame is numbered from its time, rounded: 3.96 seconds at 25 frames a
    // second give 99. Later frames count on from there.
    if (nextNumber_ < 0) nextNumber_ = std::llround(time * rate);
    int64_t number = nextNumber_++;
    // Half a frame of tolerance absorbs rounding in the times. At 25 frames a second a start of 1
    // and an end of 2 take times from 0.98 up to but not including 1.98, which are frames 25 to
    // 49.
    double half = 0.5 / rate;
    bool before = startSeconds_ >= 0 ? time < startSeconds_ - half : number < first_;
    bool after = endSeconds_ >= 0 ? time >= endSeconds_ - half : (last_ >= 0 && number > last_);
    if (after) {
        videoDone_ = true;
        av_frame_free(&frame);
        return;
    }
    if (before) {
        av_frame_free(&frame);
        return;
    }
    if (!rangeStarted_) {
        // Both values have to be set before the waiting packets are passed on: takePacket cuts
        // them by rangeStart_, and with rangeStarted_ false it would put them back into early_ and
        // the loop would not end.
        rangeStarted_ = true;
        rangeStart_ = frame->pts;
        // The copied streams start with the range's first frame.
        while (!early_.empty()) {
            ClipItem item = early_.front();
            early_.pop_front();
            takePacket(item.packet, item.copy);
        }
    }
    // Taken before the frame is moved, since the range's bounds stay in the clip's own time, where
    // takePacket compares them.
    rangeEnd_ = frame->pts + frame->pkt_duration;
    frame->pts -= rangeStart_;
    ClipItem item;
    item.frame = frame;
    item.number = number;
    out_.push_back(item);
    // The last frame asked for ends the video at once, without decoding one beyond it. An end
    // given as a time is noticed only at the first frame past it.
    if (last_ >= 0 && endSeconds_ < 0 && number >= last_) videoDone_ = true;
}

// A packet of a copied stream, cut to the range and moved with it.
void ClipReader::takePacket(AVPacket* packet, int copy) {
    const AVStream* stream = info_.copies[copy].stream;
    if (!rangeStarted_) {
        ClipItem item;
        item.packet = packet;
        item.copy = copy;
        early_.push_back(item);
        // Bounded: sound long before the first frame is of no use.
        if (early_.size() > 4096) {
            ReleaseItem(early_.front());
            early_.pop_front();
        }
        return;
    }
    int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // Without any time the packet cannot be placed in the range.
    if (ts == AV_NOPTS_VALUE) {
        av_packet_free(&packet);
        return;
    }
    double at = seconds(ts, stream->time_base);
    double length = packet->duration > 0 ? seconds(packet->duration, stream->time_base) : 0;
    double from = seconds(rangeStart_, info_.timeBase);
    double to = seconds(rangeEnd_, info_.timeBase);
    // A packet stays if its middle lies in the range: for a start at 4.0 and a length of 0.03, one
    // at 3.98 goes and one at 3.99 stays, with a time slightly below 0 after the shift. The end is
    // tested only once videoDone_ is set, because rangeEnd_ moves on with each frame until then.
    if (at + length / 2 < from || (videoDone_ && at >= to)) {
        av_packet_free(&packet);
        return;
    }
    // The start of the range in this stream's own ticks; both times move by the same amount, so
    // the distance between them is kept.
    int64_t shift = av_rescale_q(rangeStart_, info_.timeBase, stream->time_base);
    if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts -= shift;
    ClipItem item;
    item.packet = packet;
    item.copy = copy;
    out_.push_back(item);
}

// Returns 1 with an item, 0 at the end and -1 with `error` on a failure. Items come in the order
// they were queued, and the caller then owns the frame or packet and frees it with ReleaseItem.
int ClipReader::Next(ClipItem& item, std::string& error) {
    while (out_.empty()) {
        if (!files_.empty()) {
            int got = readFolderFrame(error);
            if (got <= 0) return got;
            continue;
        }
        // After the range the copied streams are read on to its end, no further.
        if (inputEnded_ || (videoDone_ && (info_.copies.empty() || readPast_))) return 0;
        if (readContainer(error) < 0) return -1;
    }
    item = out_.front();
    out_.pop_front();
    return 1;
}
