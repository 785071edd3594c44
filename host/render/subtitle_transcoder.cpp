/*
 * Turns text subtitle packets of one codec into packets of another by decoding and encoding them.
 * Open picks the target codec from the output format and sets up both contexts; Feed then takes
 * one packet at a time and passes the result to a callback. Feed relies on a successful Open. The
 * one packet object for results belongs to the class and is reused from call to call.
 */
#include "host/render/subtitle_transcoder.h"

#include "host/render/av_error.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <cstring>

namespace {

bool textSubtitles(AVCodecID id) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && (d->props & AV_CODEC_PROP_TEXT_SUB);
}

}  // namespace

SubtitleTranscoder::~SubtitleTranscoder() {
    av_packet_free(&encoded_);
    avcodec_free_context(&encoder_);
    avcodec_free_context(&decoder_);
}

bool SubtitleTranscoder::Open(const AVStream* in, const AVOutputFormat* format, std::string& error) {
    AVCodecID target = av_guess_codec(format, nullptr, nullptr, nullptr, AVMEDIA_TYPE_SUBTITLE);
    // For these two muxers the target is fixed here, whatever the library's guess for the format
    // was.
    if (std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "mov") == 0) target = AV_CODEC_ID_MOV_TEXT;
    if (!textSubtitles(in->codecpar->codec_id) || target == AV_CODEC_ID_NONE || !textSubtitles(target)) {
        error = "no text subtitles on both sides";
        return false;
    }
    const AVCodec* decoderCodec = avcodec_find_decoder(in->codecpar->codec_id);
    const AVCodec* encoderCodec = avcodec_find_encoder(target);
    encoded_ = av_packet_alloc();
    decoder_ = decoderCodec ? avcodec_alloc_context3(decoderCodec) : nullptr;
    encoder_ = encoderCodec ? avcodec_alloc_context3(encoderCodec) : nullptr;
    if (!decoder_ || !encoder_ || !encoded_) {
        error = "ffmpeg has no such subtitle codec";
        return false;
    }
    int ret = avcodec_parameters_to_context(decoder_, in->codecpar);
    // Has to be set before the decoder is opened, so that it can read the packets' times and
    // durations.
    decoder_->pkt_timebase = in->time_base;
    if (ret >= 0) ret = avcodec_open2(decoder_, decoderCodec, nullptr);
    if (ret < 0) {
        error = "its decoder: " + AvFailure(ret);
        return false;
    }
    // The styles the text refers to go along.
    if (decoder_->subtitle_header && decoder_->subtitle_header_size > 0) {
        // Allocated with the library's own allocator because the encoder context frees it. The
        // extra zeroed byte ends the header as a string and is not counted in the size below.
        encoder_->subtitle_header = static_cast<uint8_t*>(av_mallocz(decoder_->subtitle_header_size + 1));
        if (!encoder_->subtitle_header) {
            error = AvErrorText(AVERROR(ENOMEM));
            return false;
        }
        std::memcpy(encoder_->subtitle_header, decoder_->subtitle_header, decoder_->subtitle_header_size);
        encoder_->subtitle_header_size = decoder_->subtitle_header_size;
    }
    encoder_->time_base = in->time_base;
    if (format->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ret = avcodec_open2(encoder_, encoderCodec, nullptr);
    if (ret < 0) {
        error = std::string("the ") + encoderCodec->name + " encoder: " + AvFailure(ret);
        return false;
    }
    return true;
}

bool SubtitleTranscoder::Feed(const AVPacket* packet, const std::function<bool(AVPacket*)>& emit,
                              std::string& error) {
    // Nothing is held back between packets, so there is nothing to drain at the end.
    if (packet == nullptr) return true;
    AVSubtitle subtitle = {};
    int got = 0;
    int ret = avcodec_decode_subtitle2(decoder_, &subtitle, &got, const_cast<AVPacket*>(packet));
    if (ret < 0 || !got) return true;  // a damaged or empty one is passed over
    // Times relative to the packet, as the encoders take them.
    subtitle.pts = AV_NOPTS_VALUE;
    uint8_t buffer[65536];
    int size = avcodec_encode_subtitle(encoder_, buffer, sizeof buffer, &subtitle);
    avsubtitle_free(&subtitle);
    if (size < 0) {
        error = std::string("the ") + encoder_->codec->name + " encoder: " + AvFailure(size);
        return false;
    }
    if (size == 0) return true;
    // Drops what a former call may have left, since av_new_packet would overwrite the reference
    // without freeing it.
    av_packet_unref(encoded_);
    if ((ret = av_new_packet(encoded_, size)) < 0) {
        error = AvErrorText(ret);
        return false;
    }
    std::memcpy(encoded_->data, buffer, static_cast<size_t>(size));
    encoded_->pts = packet->pts;
    // Subtitles are not reordered, so the decoding time equals the display time; the packet's own
    // dts serves when it has no pts.
    encoded_->dts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    encoded_->duration = packet->duration;
    return emit(encoded_);
}
