/*
 * Writes the composed frames and the clip's other streams into one output. Open picks container,
 * encoder and pixel format, adds the streams, writes the header and builds one filter graph per
 * conversion lane. A frame then goes through Convert, which turns BGRA into the encoder's format,
 * and WriteFrame, which encodes and muxes it in display order. Copied packets wait in a queue
 * until the picture has reached their time, and are written as they are or passed through a
 * transcoder. Finish drains the encoder and the queue and writes the trailer; the destructor frees
 * what is left.
 */
#include "host/render/video_writer.h"

#include "host/render/av_error.h"
#include "host/render/filter_chain.h"
#include "host/render/stop_signal.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The part after the last dot of the file name, in lower case: "/out/Clip.MOV" gives "mov". A dot
// in a folder name does not count, so "/out.v2/clip" gives an empty string.
std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(path.substr(dot + 1));
}

void warn(const std::string& what) { std::fprintf(stderr, "qvrender: warning: %s\n", what.c_str()); }

bool isYuv(AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    // Grey formats have fewer than three components and so do not count as YUV here.
    return d && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

// Whether frames of this size (and field handling) fit the format's chroma.
bool fits(AVPixelFormat format, int width, int height, bool interlaced) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (!d) return false;
    if ((width & ((1 << d->log2_chroma_w) - 1)) != 0) return false;
    // Each field needs whole chroma rows of its own, which doubles the step. For 4:2:0 the height
    // must divide by 2 when progressive and by 4 when interlaced: 1080 fits both ways, 486 only as
    // progressive. Formats with full vertical chroma take any height.
    int rows = interlaced ? 2 << d->log2_chroma_h : 1 << d->log2_chroma_h;
    return d->log2_chroma_h == 0 || height % rows == 0;
}

// The swscale name of the matrix the clip is tagged with; empty when unknown.
const char* matrixName(AVColorSpace space) {
    switch (space) {
    case AVCOL_SPC_BT709: return "bt709";
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG: return "bt601";
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return "bt2020";
    case AVCOL_SPC_FCC: return "fcc";
    case AVCOL_SPC_SMPTE240M: return "smpte240m";
    default: return "";
    }
}

// The encoder's pixel format closest to the clip's own. An exact match wins, otherwise the library
// picks the one that loses least among those that fit the frame size. When none fits, the
// encoder's first format is returned and opening the encoder has to decide.
AVPixelFormat bestOf(const AVCodec* codec, AVPixelFormat source, int width, int height, bool interlaced) {
    if (codec->pix_fmts == nullptr) return source != AV_PIX_FMT_NONE ? source : AV_PIX_FMT_BGRA;
    std::vector<AVPixelFormat> fitting;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (fits(*p, width, height, interlaced)) fitting.push_back(*p);
    if (fitting.empty()) return codec->pix_fmts[0];
    for (AVPixelFormat f : fitting)
        if (f == source) return f;
    // The library's search reads up to this end mark, so it must be in the list before the call.
    fitting.push_back(AV_PIX_FMT_NONE);
    AVPixelFormat from = source != AV_PIX_FMT_NONE ? source : AV_PIX_FMT_BGRA;
    AVPixelFormat best = avcodec_find_best_pix_fmt_of_list(fitting.data(), from, 0, nullptr);
    return best != AV_PIX_FMT_NONE ? best : fitting[0];
}

// Whether the container holds the codec as it is (MP4 holds FLAC and Opus
// only as an experiment that the muxer refuses unless told).
bool holds(const AVOutputFormat* format, AVCodecID id) {
    if (std::strcmp(format->name, "mp4") == 0 && (id == AV_CODEC_ID_FLAC || id == AV_CODEC_ID_OPUS)) return false;
    // The query can also answer with a negative "not known"; that counts as held, and the muxer
    // has the last word when the header is written.
    return avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) != 0;
}

bool takes(const AVCodec* codec, AVPixelFormat format) {
    if (codec->pix_fmts == nullptr) return true;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == format) return true;
    return false;
}

}  // namespace

// One conversion lane. Freeing the graph frees the filters in it, so source and sink are borrowed
// pointers.
struct VideoWriter::Graph {
    ~Graph() { avfilter_graph_free(&graph); }
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
};

// The number of lanes is brought into 1 to MaxConversionLanes and stays fixed. The packet
// allocation may fail here; Open reports that.
VideoWriter::VideoWriter(int conversionLanes)
    : graphs_(static_cast<size_t>(std::min(std::max(conversionLanes, 1), MaxConversionLanes))),
      encoded_(av_packet_alloc()) {}

VideoWriter::~VideoWriter() {
    for (auto& w : waiting_) av_packet_free(&w.first);
    for (std::unique_ptr<Graph>& lane : graphs_) lane.reset();
    av_packet_free(&encoded_);
    avcodec_free_context(&encoder_);
    if (output_) {
        // avformat_free_context does not close the file, so that comes first. Finish clears
        // opened_ after closing, which keeps the file from being closed twice.
        if (opened_ && !(output_->oformat->flags & AVFMT_NOFILE)) avio_closep(&output_->pb);
        avformat_free_context(output_);
    }
}

std::string VideoWriter::failure(int ret) const { return name_ + ": " + AvFailure(ret); }

// Sets everything up in an order that the libraries demand: container, encoder, streams, output
// file, header, filter graphs. On failure the parts made so far stay in the members, and the
// destructor frees them. `interlaced` is 0 for progressive, 1 for top field first and any other
// value for bottom field first.
bool VideoWriter::Open(const RenderOptions& options, const ClipInfo& clip, OutputPlace& place, int interlaced,
                       int64_t firstNumber, std::string& error) {
    name_ = options.outputName;
    clip_ = clip;
    clipBase_ = clip.timeBase;
    interlaced_ = interlaced;
    if (!encoded_) {
        error = failure(AVERROR(ENOMEM));
        return false;
    }
    // The container.
    const AVOutputFormat* format = nullptr;
    std::string ext = extensionOf(place.Kind() == OutputKind::Folder ? "" : place.Target());
    if (place.Kind() == OutputKind::Folder) {
        ext = options.frameFormat;
        place.SetFrameExtension(ext);
    }
    std::string containerName = options.container;
    // A container named in the options wins for any kind of output. Without one a pipe gets nut, a
    // folder or pattern image2, and a file is judged by its name.
    if (containerName.empty() && place.Kind() == OutputKind::Pipe) containerName = "nut";
    if (containerName.empty() && place.Kind() != OutputKind::File) containerName = "image2";
    if (!containerName.empty()) {
        format = av_guess_format(containerName.c_str(), nullptr, nullptr);
        if (!format) {
            error = "-f " + containerName + ": ffmpeg has no such output format";
            return false;
        }
    } else {
        format = av_guess_format(nullptr, place.Target().c_str(), nullptr);
        if (!format) {
            error = name_ + ": ffmpeg knows no format for " + (ext.empty() ? "this name" : "the extension ." + ext) +
                    " (-f names one)";
            return false;
        }
    }
    ext_ = ext;
    std::string url = place.WriteUrl();
    int ret = avformat_alloc_output_context2(&output_, format, nullptr, url.c_str());
    if (ret < 0) {
        error = failure(ret);
        return false;
    }
    if (!chooseEncoder(options, clip, error)) return false;

    // The encoder, in the clip's timing: a constant rate counts frames, any
    // other keeps the clip's own time base so every timestamp survives.
    encoder_ = avcodec_alloc_context3(codec_);
    if (!encoder_) {
        error = failure(AVERROR(ENOMEM));
        return false;
    }
    AVDictionary* opts = nullptr;
    // Options are laid down in rising priority, as av_dict_set replaces a key that is already
    // there. For libx264 without a named codec crf starts as 16, a quality of 20 makes it 20, and
    // "-crf 18" among the encoder options makes it 18.
    bool defaults = options.codec.empty();
    std::string codecName = codec_->name;
    if (defaults && codecName == "prores_ks") {
        av_dict_set(&opts, "profile", "3", 0);
        av_dict_set(&opts, "vendor", "apl0", 0);
    } else if (defaults && codecName == "ffv1") {
        av_dict_set(&opts, "level", "3", 0);
    } else if (defaults && codecName == "libx264") {
        av_dict_set(&opts, "preset", "medium", 0);
        av_dict_set(&opts, "crf", "16", 0);
    }
    if (!options.quality.empty()) {
        if (codecName == "libx264" || codecName == "libx265") {
            av_dict_set(&opts, "crf", options.quality.c_str(), 0);
        } else {
            encoder_->flags |= AV_CODEC_FLAG_QSCALE;
            // The library counts global_quality in lambda units, 118 to one step of the scale: a
            // quality of 5 becomes 590.
            encoder_->global_quality = static_cast<int>(std::atof(options.quality.c_str()) * FF_QP2LAMBDA);
        }
    }
    for (size_t i = 0; i + 1 < options.encoderOptions.size(); i += 2) {
        // The leading dash goes, and so does a stream suffix: "-crf:v" is set as "crf". The loop
        // takes words in pairs, so a last key without a value is not used.
        std::string key = options.encoderOptions[i].substr(1);
        if (key.size() > 2 && key.compare(key.size() - 2, 2, ":v") == 0) key.resize(key.size() - 2);
        if (key == "pix_fmt") continue;  // taken by chooseEncoder
        av_dict_set(&opts, key.c_str(), options.encoderOptions[i + 1].c_str(), 0);
    }
    if (interlaced && codecName == "libx264") {
        const AVDictionaryEntry* given = av_dict_get(opts, "x264-params", nullptr, 0);
        // The field order is appended to x264 parameters the user gave, not put in their place:
        // "keyint=50" becomes "keyint=50:tff=1".
        std::string params = given ? std::string(given->value) + ":" : std::string();
        params += interlaced == 1 ? "tff=1" : "bff=1";
        av_dict_set(&opts, "x264-params", params.c_str(), 0);
    }
    encoder_->width = clip.width;
    encoder_->height = clip.height;
    encoder_->sample_aspect_ratio = clip.pixelAspect;
    encoder_->pix_fmt = pixelFormat_;
    encoder_->framerate = clip.frameRate;
    encoder_->time_base = clip.constantRate ? av_inv_q(clip.frameRate) : clip.timeBase;
    // Zero lets the library choose the number of threads.
    encoder_->thread_count = 0;
    bool yuv = isYuv(pixelFormat_);
    std::string matrix = matrixName(clip.matrix);
    if (clip.primaries != AVCOL_PRI_UNSPECIFIED && clip.primaries != AVCOL_PRI_RESERVED)
        encoder_->color_primaries = clip.primaries;
    if (clip.transfer != AVCOL_TRC_UNSPECIFIED && clip.transfer != AVCOL_TRC_RESERVED)
        encoder_->color_trc = clip.transfer;
    // The matrix is tagged just for YUV output, since RGB samples have not been through one. The
    // range follows the same rule as out_range in buildLane; the two must stay alike, or the tags
    // would not describe the samples.
    if (yuv && !matrix.empty()) {
        encoder_->colorspace = clip.matrix;
        encoder_->color_range = clip.range == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    }
    if (interlaced) {
        encoder_->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        encoder_->field_order = interlaced == 1 ? AV_FIELD_TT : AV_FIELD_BB;
    }
    // Must be set before the encoder is opened: such containers want the codec's headers in the
    // stream parameters instead of in the packets.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ForgetLibraryMessage();
    ret = avcodec_open2(encoder_, codec_, &opts);
    if (ret < 0) {
        av_dict_free(&opts);
        error = name_ + ": the " + codecName + " encoder: " + AvFailure(ret);
        return false;
    }
    // avcodec_open2 leaves the options it did not recognise in the dictionary. The empty key with
    // this flag matches any entry, so one leftover is enough to refuse the command line. The
    // message copies the key before the dictionary is freed.
    if (const AVDictionaryEntry* left = av_dict_get(opts, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
        error = name_ + ": the " + codecName + " encoder has no option -" + left->key;
        av_dict_free(&opts);
        return false;
    }
    av_dict_free(&opts);

    video_ = avformat_new_stream(output_, nullptr);
    // Taken from the opened encoder, because its extra data exists only after opening.
    if (!video_ || (ret = avcodec_parameters_from_context(video_->codecpar, encoder_)) < 0) {
        error = failure(video_ ? ret : AVERROR(ENOMEM));
        return false;
    }
    // This is a wish: the muxer may pick another time base while writing the header. Packets are
    // therefore rescaled to the stream's value at the time of writing.
    video_->time_base = encoder_->time_base;
    video_->sample_aspect_ratio = clip.pixelAspect;
    if (clip.constantRate) video_->avg_frame_rate = video_->r_frame_rate = clip.frameRate;

    // The copied streams, where the container can hold them.
    bool pictures = place.Kind() == OutputKind::Folder || place.Kind() == OutputKind::Pattern ||
                    std::strcmp(output_->oformat->name, "image2") == 0;
    // Adds one entry to copies_ and copyBase_ for each of the clip's copies, with a null stream
    // for one that is left out. The index thus stays the number that WritePacket is given.
    for (size_t c = 0; c < clip.copies.size(); ++c) {
        const AVStream* in = clip.copies[c].stream;
        AVStream* out = nullptr;
        const char* kind = av_get_media_type_string(in->codecpar->codec_type);
        const char* codecText = avcodec_get_name(in->codecpar->codec_id);
        if (pictures) {
            if (c == 0) warn(name_ + ": frame files hold no sound or subtitles: the clip's other streams are left out");
        } else if (!holds(output_->oformat, in->codecpar->codec_id)) {
            std::string what = name_ + ": stream " + std::to_string(in->index) + " (" + codecText + " " +
                               (kind ? kind : "data") + ") cannot go into " + output_->oformat->name;
            const AVCodec* audio = in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO
                                       ? AudioTranscoder::EncoderFor(output_->oformat) : nullptr;
            std::unique_ptr<AudioTranscoder> transcoder(audio ? new AudioTranscoder() : nullptr);
            std::unique_ptr<SubtitleTranscoder> text(
                in->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE ? new SubtitleTranscoder() : nullptr);
            std::string why;
            const AVCodecContext* encoder = nullptr;
            // At most one of the two transcoders exists, depending on the stream's type. If its
            // Open fails, `why` holds the reason for the warning below and the stream is left out,
            // but the render goes on.
            if (transcoder && transcoder->Open(in, output_->oformat, audio, why)) encoder = transcoder->Encoder();
            else if (text && text->Open(in, output_->oformat, why)) encoder = text->Encoder();
            if (encoder) {
                out = avformat_new_stream(output_, nullptr);
                if (!out || avcodec_parameters_from_context(out->codecpar, encoder) < 0) {
                    error = failure(AVERROR(ENOMEM));
                    return false;
                }
                out->time_base = encoder->time_base;
                out->disposition = in->disposition;
                av_dict_copy(&out->metadata, in->metadata, 0);
                warn(what + ": encoded as " + encoder->codec->name);
            } else {
                warn(what + ": left out" + (why.empty() ? std::string() : " (" + why + ")"));
                transcoder.reset();
                text.reset();
            }
            // The two lists grow together and just as far as the last stream that needed this
            // branch. They can be shorter than copies_, with nulls for streams that are copied, so
            // readers check both size and pointer.
            transcoders_.resize(c + 1);
            subtitles_.resize(c + 1);
            transcoders_[c] = std::move(transcoder);
            subtitles_[c] = std::move(text);
        } else {
            out = avformat_new_stream(output_, nullptr);
            if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
                error = failure(AVERROR(ENOMEM));
                return false;
            }
            // A tag from the clip's container may mean nothing in this one; zero lets the muxer
            // choose its own.
            out->codecpar->codec_tag = 0;
            out->time_base = in->time_base;
            out->disposition = in->disposition;
            av_dict_copy(&out->metadata, in->metadata, 0);
        }
        copies_.push_back(out);
        copyBase_.push_back(in->time_base);
    }
    av_dict_copy(&output_->metadata, clip.metadata, 0);
    // A null value removes the key. The clip's entry would name the program that wrote the clip,
    // not this output.
    av_dict_set(&output_->metadata, "encoder", nullptr, 0);

    // Muxers with this flag, such as image2, open their files themselves, and pb is not ours to
    // open or close.
    if (!(output_->oformat->flags & AVFMT_NOFILE)) {
        ret = avio_open(&output_->pb, url.c_str(), AVIO_FLAG_WRITE);
        if (ret < 0) {
            error = name_ + ": cannot be written: " + AvErrorText(ret);
            return false;
        }
        opened_ = true;
    }
    AVDictionary* muxing = nullptr;
    if (place.Kind() == OutputKind::Folder)
        av_dict_set_int(&muxing, "start_number", firstNumber, 0);
    ForgetLibraryMessage();
    ret = avformat_write_header(output_, &muxing);
    av_dict_free(&muxing);
    if (ret < 0) {
        error = failure(ret);
        return false;
    }
    headerWritten_ = true;
    // Comes last because the graphs need the pixel format and the time base settled above.
    return buildGraph(clip, interlaced, error);
}

// Sets codec_ and pixelFormat_; output_ and ext_ must be set already. A codec named in the options
// has to exist and be a video encoder, while without one the muxer and then the frame extension
// decide. A pixel format wish is kept apart until the end, as the encoder options can still
// overrule it.
bool VideoWriter::chooseEncoder(const RenderOptions& options, const ClipInfo& clip, std::string& error) {
    const std::string& ext = ext_;
    bool interlaced = interlaced_ != 0;
    AVPixelFormat wanted = AV_PIX_FMT_NONE;
    std::string substitute;  // a warning when the default format cannot hold the frames
    if (!options.codec.empty()) {
        codec_ = avcodec_find_encoder_by_name(options.codec.c_str());
        if (!codec_ || codec_->type != AVMEDIA_TYPE_VIDEO) {
            error = "--codec " + options.codec + ": ffmpeg has no such video encoder";
            return false;
        }
    } else {
        const char* name = nullptr;
        std::string muxer = output_->oformat->name;
        if (muxer == "mov") name = "prores_ks";
        else if (muxer == "matroska") name = "ffv1";
        else if (muxer == "mp4") name = "libx264";
        else if (ext == "bmp") name = "bmp";
        else if (ext == "tga") name = "targa";
        else if (ext == "png") name = "png";
        if (name) codec_ = avcodec_find_encoder_by_name(name);
        // No preferred name, or an FFmpeg built without that encoder: the container's own default
        // is taken. The url goes along because for image files the extension decides the codec.
        if (!codec_) {
            AVCodecID id = av_guess_codec(output_->oformat, nullptr, output_->url, nullptr, AVMEDIA_TYPE_VIDEO);
            codec_ = id != AV_CODEC_ID_NONE ? avcodec_find_encoder(id) : nullptr;
        }
        if (!codec_) {
            error = name_ + ": ffmpeg has no video encoder for " + output_->oformat->name;
            return false;
        }
        std::string codecName = codec_->name;
        if (codecName == "prores_ks") wanted = AV_PIX_FMT_YUV422P10LE;
        else if (codecName == "ffv1") wanted = AV_PIX_FMT_BGR0;
        else if (codecName == "bmp" || codecName == "targa") wanted = AV_PIX_FMT_BGRA;
        else if (codecName == "png") wanted = AV_PIX_FMT_RGBA;
        else if (codecName == "libx264") {
            wanted = AV_PIX_FMT_YUV420P;
            // 4:2:0 is the first choice. An interlaced 720x486 clip fails because 486 does not
            // divide by 4 and gets 4:2:2; a 721x480 one has an odd width and gets 4:4:4, which has
            // no shared chroma.
            if (!fits(wanted, clip.width, clip.height, interlaced)) {
                bool odd = clip.width % 2 || clip.height % 2;
                wanted = odd ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV422P;
                substitute = std::to_string(clip.width) + "x" + std::to_string(clip.height) +
                             (odd ? " is odd" : " interlaced is not a 4:2:0 size") + ": H.264 " +
                             (odd ? "4:4:4" : "4:2:2") + ", which some players cannot play (.mov plays in editors)";
            }
        }
    }
    // An explicit pixel format replaces the default and cancels its warning. If it is given more
    // than once, the last one counts. One the encoder does not list is an error, not a reason to
    // choose another.
    for (size_t i = 0; i + 1 < options.encoderOptions.size(); i += 2)
        if (options.encoderOptions[i] == "-pix_fmt") {
            wanted = av_get_pix_fmt(options.encoderOptions[i + 1].c_str());
            substitute.clear();
            if (wanted == AV_PIX_FMT_NONE || !takes(codec_, wanted)) {
                error = "--encoder-options: " + std::string(codec_->name) + " takes no pixel format " +
                        options.encoderOptions[i + 1];
                return false;
            }
        }
    // Reached without a wish when the codec was named or is not in the list above, and with one
    // when this build of the encoder does not offer the format.
    if (wanted == AV_PIX_FMT_NONE || !takes(codec_, wanted))
        wanted = bestOf(codec_, clip.sourceFormat, clip.width, clip.height, interlaced);
    pixelFormat_ = wanted;
    if (!substitute.empty()) warn(substitute);
    return true;
}

bool VideoWriter::buildGraph(const ClipInfo& clip, int interlaced, std::string& error) {
    // Lanes share no graph, source or sink, so conversions in different lanes do not touch each
    // other's filters.
    for (std::unique_ptr<Graph>& lane : graphs_)
        if (!buildLane(lane, clip, interlaced, error)) return false;
    return true;
}

bool VideoWriter::buildLane(std::unique_ptr<Graph>& lane, const ClipInfo& clip, int interlaced,
                            std::string& error) {
    lane.reset(new Graph());
    Graph& g = *lane;
    g.graph = avfilter_graph_alloc();
    if (!g.graph) {
        error = failure(AVERROR(ENOMEM));
        return false;
    }
    // Each lane converts whole frames; with few lanes two threads share a
    // frame's slices (the same bytes).
    g.graph->nb_threads = graphs_.size() > 2 ? 1 : 2;
    // For the scalers the graph inserts by itself to reach the wanted format; it has to be set
    // before the chain is configured.
    g.graph->scale_sws_opts = av_strdup("flags=bicubic");
    char args[256];
    // Frames given to Convert must match this: BGRA, the clip's size, and timestamps in the clip's
    // time base.
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", clip.width,
                  clip.height, AV_PIX_FMT_BGRA, clipBase_.num, clipBase_.den, clip.pixelAspect.num,
                  clip.pixelAspect.den);
    int ret = avfilter_graph_create_filter(&g.source, avfilter_get_by_name("buffer"), "in", args, nullptr, g.graph);
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&g.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                           g.graph);
    // The encoder may take BGRA as it is, and then the frames pass through unchanged.
    std::string chain = "null";
    if (pixelFormat_ != AV_PIX_FMT_BGRA) {
        std::string scale;
        std::string matrix = matrixName(clip.matrix);
        if (isYuv(pixelFormat_)) {
            // The clip's own matrix back, so colours come out as they went in.
            if (!matrix.empty())
                scale = "out_color_matrix=" + matrix + ":out_range=" + (clip.range == AVCOL_RANGE_JPEG ? "pc" : "tv");
            // Chroma shared between lines of one field only.
            if (interlaced) scale += std::string(scale.empty() ? "" : ":") + "interl=1";
        }
        // A BT.709 clip in limited range, interlaced, for ProRes gives
        // "scale=out_color_matrix=bt709:out_range=tv:interl=1,format=yuv422p10le". For an RGB
        // format such as bgr0 there is no scale part, just "format=bgr0".
        chain = (scale.empty() ? "" : "scale=" + scale + ",") + "format=" + av_get_pix_fmt_name(pixelFormat_);
    }
    if (ret >= 0) ret = LinkFilterChain(g.graph, g.source, g.sink, chain);
    if (ret < 0) {
        error = name_ + ": the frames cannot be converted to " + av_get_pix_fmt_name(pixelFormat_) + ": " +
                AvFailure(ret);
        return false;
    }
    return true;
}

// Runs one frame through the graph of a lane. A lane must not be used by two threads at once,
// since frames are pushed and pulled on the same filters. On success the caller owns `converted`
// and has to free it; on failure it is null.
bool VideoWriter::Convert(int lane, const AVFrame* frame, AVFrame*& converted, std::string& error) {
    converted = nullptr;
    if (lane < 0 || lane >= ConversionLanes() || !graphs_[lane]) {
        error = failure(AVERROR_BUG);
        return false;
    }
    Graph& g = *graphs_[lane];
    // With KEEP_REF the graph takes a reference of its own, so the caller's frame is left as it
    // was despite the cast.
    int ret = av_buffersrc_add_frame_flags(g.source, const_cast<AVFrame*>(frame), AV_BUFFERSRC_FLAG_KEEP_REF);
    if (ret < 0) {
        error = failure(ret);
        return false;
    }
    AVFrame* out = av_frame_alloc();
    ret = out ? av_buffersink_get_frame(g.sink, out) : AVERROR(ENOMEM);
    // The chain converts pixels only: one frame out for each in, at once.
    AVFrame* extra = ret >= 0 ? av_frame_alloc() : nullptr;
    // A second pull must find nothing. If it gave a frame, frames and timestamps would no longer
    // pair up in this lane, so that is an error, as is any answer other than "needs more input" or
    // the end.
    int more = extra ? av_buffersink_get_frame(g.sink, extra) : AVERROR(EAGAIN);
    av_frame_free(&extra);
    if (ret < 0 || more >= 0 || (more != AVERROR(EAGAIN) && more != AVERROR_EOF)) {
        av_frame_free(&out);
        error = failure(ret < 0 ? ret : more >= 0 ? AVERROR_BUG : more);
        return false;
    }
    // Timed as the composed frame, whatever the chain kept.
    out->pts = frame->pts;
    out->pkt_duration = frame->pkt_duration;
    converted = out;
    return true;
}

// Encodes one converted frame. Calls must come in display order, whichever lanes converted the
// frames. The frame's timestamp and colour tags are overwritten here, but the caller still owns
// it.
bool VideoWriter::WriteFrame(AVFrame* converted, std::string& error) {
    double at = converted->pts * av_q2d(clipBase_);
    // Copied packets from before this frame go first, so that the muxer gets the streams roughly
    // in step and need not hold much back.
    if (!flushCopies(at, error)) return false;
    endSeconds_ = (converted->pts + (converted->pkt_duration > 0 ? converted->pkt_duration : 0)) * av_q2d(clipBase_);
    // A frame without a duration is taken to last one frame at the clip's rate.
    if (converted->pkt_duration <= 0) endSeconds_ = at + 1 / av_q2d(clip_.frameRate);
    // From a 1/90000 time base to 1/25, pts 3600 becomes 3600 * 25 / 90000 = 1. PASS_MINMAX leaves
    // the "no timestamp" value alone instead of scaling it.
    int64_t pts = av_rescale_q_rnd(converted->pts, clipBase_, encoder_->time_base,
                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    // Encoders want rising timestamps, and rounding can make two frames meet: after 3600, a pts of
    // 5000 also rounds to 1 and is moved on to 2.
    if (lastPts_ != AV_NOPTS_VALUE && pts <= lastPts_) pts = lastPts_ + 1;
    lastPts_ = pts;
    converted->pts = pts;
    // A picture type carried over from the clip would force the encoder's choice of key frames.
    converted->pict_type = AV_PICTURE_TYPE_NONE;
    converted->color_primaries = encoder_->color_primaries;
    converted->color_trc = encoder_->color_trc;
    converted->colorspace = encoder_->colorspace;
    converted->color_range = encoder_->color_range;
    converted->interlaced_frame = interlaced_ != 0;
    converted->top_field_first = interlaced_ == 1;
    if (!encode(converted, error)) return false;
    ++framesWritten_;
    // Set after the encoder took the frame, whereas endSeconds_ has already moved on before it was
    // tried.
    writtenSeconds_ = endSeconds_;
    return true;
}

// Sends one frame, or null to drain the encoder, and muxes the packets that are ready. An encoder
// may hold frames back, so one call can write no packet or several.
bool VideoWriter::encode(AVFrame* frame, std::string& error) {
    ForgetLibraryMessage();
    int ret = avcodec_send_frame(encoder_, frame);
    if (ret < 0 && ret != AVERROR_EOF) {
        error = name_ + ": the " + std::string(codec_->name) + " encoder: " + AvFailure(ret);
        return false;
    }
    while ((ret = avcodec_receive_packet(encoder_, encoded_)) >= 0) {
        // Emptying a slow encoder's queue is what a second Ctrl+C cuts short.
        if (frame == nullptr && AbortRequested()) {
            av_packet_unref(encoded_);
            error = "stopped at once";
            return false;
        }
        encoded_->stream_index = video_->index;
        av_packet_rescale_ts(encoded_, encoder_->time_base, video_->time_base);
        // The muxer takes over the packet's data and leaves encoded_ blank, ready for the next
        // round.
        ret = av_interleaved_write_frame(output_, encoded_);
        if (ret < 0) {
            error = failure(ret);
            return false;
        }
    }
    // Here ret is from the receive call that ended the loop. EAGAIN means that the encoder wants
    // more frames and EOF that it is drained; anything else is a failure.
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        error = name_ + ": the " + std::string(codec_->name) + " encoder: " + AvFailure(ret);
        return false;
    }
    return true;
}

// Takes ownership of the packet in either case: one for a stream that was left out is freed at
// once, any other is queued until flushCopies finds it due. Timestamps are expected in the input
// stream's time base.
bool VideoWriter::WritePacket(AVPacket* packet, int copy, std::string& error) {
    (void)error;
    if (copy < 0 || copy >= static_cast<int>(copies_.size()) || copies_[copy] == nullptr) {
        av_packet_free(&packet);
        return true;
    }
    waiting_.emplace_back(packet, copy);
    return true;
}

// The copied packets that start before `until`, in the order they came.
bool VideoWriter::flushCopies(double until, std::string& error) {
    while (!waiting_.empty()) {
        AVPacket* packet = waiting_.front().first;
        int copy = waiting_.front().second;
        int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // With a time base of 1/48000 a timestamp of 96000 is 2 s and stays while `until` is 2.
        // The loop ends at the first packet that is not due, so an earlier one queued behind it
        // waits too.
        if (ts * av_q2d(copyBase_[copy]) >= until) break;
        // From here on the packet is no longer in the queue, and each path below has to free it.
        waiting_.pop_front();
        AVStream* out = copies_[copy];
        if (copy < static_cast<int>(transcoders_.size()) && (transcoders_[copy] || subtitles_[copy])) {
            bool ok = transcode(copy, packet, error);
            av_packet_free(&packet);
            if (!ok) return false;
            continue;
        }
        packet->stream_index = out->index;
        av_packet_rescale_ts(packet, copyBase_[copy], out->time_base);
        // The byte position belongs to the input file and says nothing about this one.
        packet->pos = -1;
        int ret = av_interleaved_write_frame(output_, packet);
        // The muxer has taken the data, but the packet structure itself is still ours.
        av_packet_free(&packet);
        if (ret < 0) {
            error = failure(ret);
            return false;
        }
    }
    return true;
}

// Ends the output; no frame may follow, since the encoder is drained. The mark is set first, so a
// second call does nothing and returns true. The order matters: last pictures, copied packets up
// to their end, the audio encoders' remains, and the trailer once nothing more is to be written.
bool VideoWriter::Finish(std::string& error) {
    if (finished_) return true;
    finished_ = true;
    if (!encode(nullptr, error)) return false;
    if (!flushCopies(endSeconds_, error)) return false;
    // What is left starts at or after the end of the last frame and is dropped, so no copied
    // packet begins after the picture has ended.
    for (auto& w : waiting_) av_packet_free(&w.first);
    waiting_.clear();
    for (size_t c = 0; c < transcoders_.size(); ++c)
        if (transcoders_[c] && !transcode(static_cast<int>(c), nullptr, error)) return false;
    ForgetLibraryMessage();
    int ret = av_write_trailer(output_);
    if (ret >= 0 && opened_) {
        // Closing writes out what is still buffered, so its result counts: a disk that is full may
        // show up only here.
        ret = avio_closep(&output_->pb);
        opened_ = false;
    }
    if (ret < 0) {
        error = failure(ret);
        return false;
    }
    return true;
}

// Sound encoded again: the packets of one input packet (null: the encoder's last).
bool VideoWriter::transcode(int copy, const AVPacket* packet, std::string& error) {
    AVStream* out = copies_[copy];
    AudioTranscoder* audio = transcoders_[copy].get();
    SubtitleTranscoder* text = subtitles_[copy].get();
    // Called only for a stream with a transcoder, so one of the two pointers is set. Packets come
    // out in that encoder's time base and are rescaled to the one the muxer settled on.
    AVRational base = audio ? audio->Encoder()->time_base : text->Encoder()->time_base;
    std::string why;
    auto emit = [&](AVPacket* encoded) {
        encoded->stream_index = out->index;
        av_packet_rescale_ts(encoded, base, out->time_base);
        int ret = av_interleaved_write_frame(output_, encoded);
        if (ret < 0) why = AvFailure(ret);
        return ret >= 0;
    };
    // `why` is filled either by the transcoder or by emit when muxing fails; emit then returns
    // false to tell the transcoder so.
    bool ok = audio ? audio->Feed(packet, emit, why) : text->Feed(packet, emit, why);
    if (!ok) error = name_ + ": stream " + std::to_string(copy) + ": " + why;
    return ok;
}
