/*
 * Re-encodes one audio stream: packets are decoded, resampled to the encoder's format, queued in a
 * FIFO, cut into chunks and encoded, and the packets that come out go to a callback. Open sets up
 * both codecs and the queue and has to succeed before Feed is called. A null packet to Feed
 * empties the queue and then the encoder. The time is taken once, from the first decoded frame,
 * and from there on it is counted in samples.
 */
#include "host/render/audio_transcoder.h"

#include "host/render/av_error.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cstring>

// The libraries' free functions accept null members, so an object whose Open failed halfway is
// released as well.
AudioTranscoder::~AudioTranscoder() {
    av_packet_free(&encoded_);
    av_frame_free(&decoded_);
    if (fifo_) av_audio_fifo_free(fifo_);
    swr_free(&resampler_);
    avcodec_free_context(&encoder_);
    avcodec_free_context(&decoder_);
}

const AVCodec* AudioTranscoder::EncoderFor(const AVOutputFormat* format) {
    if (std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "mov") == 0)
        return avcodec_find_encoder(AV_CODEC_ID_AAC);
    // Other containers get the default audio codec of their format; one without such a codec
    // yields null.
    AVCodecID id = av_guess_codec(format, nullptr, nullptr, nullptr, AVMEDIA_TYPE_AUDIO);
    return id != AV_CODEC_ID_NONE ? avcodec_find_encoder(id) : nullptr;
}

bool AudioTranscoder::Open(const AVStream* in, const AVOutputFormat* format, const AVCodec* codec,
                           std::string& error) {
    inBase_ = in->time_base;
    const AVCodec* decoderCodec = avcodec_find_decoder(in->codecpar->codec_id);
    decoded_ = av_frame_alloc();
    encoded_ = av_packet_alloc();
    decoder_ = decoderCodec ? avcodec_alloc_context3(decoderCodec) : nullptr;
    encoder_ = avcodec_alloc_context3(codec);
    if (!decoderCodec || !decoded_ || !encoded_ || !decoder_ || !encoder_) {
        error = decoderCodec ? AvErrorText(AVERROR(ENOMEM)) : "ffmpeg has no decoder for it";
        return false;
    }
    int ret = avcodec_parameters_to_context(decoder_, in->codecpar);
    // Tells the decoder the unit of the packets' times; Feed rescales the frames' times from the
    // same base.
    decoder_->pkt_timebase = in->time_base;
    if (ret >= 0) ret = avcodec_open2(decoder_, decoderCodec, nullptr);
    if (ret < 0) {
        error = "its decoder: " + AvFailure(ret);
        return false;
    }
    // The first format the codec lists will do, since the resampler converts to it; without a list
    // the decoder's format is kept.
    encoder_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : decoder_->sample_fmt;
    encoder_->sample_rate = decoder_->sample_rate;
    // The source's rate is kept if the encoder lists it, else the first listed one is used. With a
    // list of 48000 and 24000, a 24000 source stays as it is and a 44100 source becomes 48000. A
    // zero ends the list.
    if (codec->supported_samplerates) {
        encoder_->sample_rate = codec->supported_samplerates[0];
        for (const int* r = codec->supported_samplerates; *r; ++r)
            if (*r == decoder_->sample_rate) encoder_->sample_rate = *r;
    }
    av_channel_layout_copy(&encoder_->ch_layout, &decoder_->ch_layout);
    // Gives an unnamed layout the usual name for its channel count, so two channels become stereo.
    if (encoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&encoder_->ch_layout, encoder_->ch_layout.nb_channels);
    // One tick is one sample, so nextPts_ can advance by sample counts.
    encoder_->time_base = {1, encoder_->sample_rate};
    if (codec->id == AV_CODEC_ID_AAC) encoder_->bit_rate = 256000;
    // Such containers store the codec's header once for the whole stream, so the flag has to be
    // set before the encoder is opened.
    if (format->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Clears older messages, so that a failure here is not explained by an earlier one.
    ForgetLibraryMessage();
    ret = avcodec_open2(encoder_, codec, nullptr);
    if (ret < 0) {
        error = std::string("the ") + codec->name + " encoder: " + AvFailure(ret);
        return false;
    }
    // An encoder with a fixed frame size needs exactly that many samples in a frame, the last one
    // excepted; others get the default chunk.
    if (encoder_->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        chunk_ = encoder_->frame_size;
    fifo_ = av_audio_fifo_alloc(encoder_->sample_fmt, encoder_->ch_layout.nb_channels, chunk_);
    if (!fifo_) {
        error = "its samples cannot be converted: " + AvErrorText(ret < 0 ? ret : AVERROR(ENOMEM));
        return false;
    }
    return true;
}

bool AudioTranscoder::Feed(const AVPacket* packet, const std::function<bool(AVPacket*)>& emit, std::string& error) {
    int ret = avcodec_send_packet(decoder_, packet);
    // A damaged packet is passed over, and the end-of-file code from a decoder already drained is
    // no failure.
    if (ret < 0 && ret != AVERROR_INVALIDDATA && ret != AVERROR_EOF) {
        error = "its decoder: " + AvFailure(ret);
        return false;
    }
    while ((ret = avcodec_receive_frame(decoder_, decoded_)) >= 0) {
        // Only the first frame sets the clock, converted from stream ticks to samples: 45000 ticks
        // of 1/90000 become 24000 at 48000 Hz. The times of later frames are not looked at.
        if (nextPts_ == AV_NOPTS_VALUE) {
            int64_t ts = decoded_->best_effort_timestamp != AV_NOPTS_VALUE ? decoded_->best_effort_timestamp : 0;
            nextPts_ = av_rescale_q(ts, inBase_, encoder_->time_base);
        }
        // A layout of so many channels, unnamed, is taken as the usual one for that count, as swresample takes it.
        if (decoded_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            int channels = decoded_->ch_layout.nb_channels;
            av_channel_layout_uninit(&decoded_->ch_layout);
            av_channel_layout_default(&decoded_->ch_layout, channels);
        }
        // The resampler is set from the first frame, whose layout is the one that counts.
        if (!resampler_) {
            int r = swr_alloc_set_opts2(&resampler_, &encoder_->ch_layout, encoder_->sample_fmt, encoder_->sample_rate,
                                        &decoded_->ch_layout, static_cast<AVSampleFormat>(decoded_->format),
                                        decoded_->sample_rate, 0, nullptr);
            if (r >= 0) r = swr_init(resampler_);
            if (r < 0) {
                error = "its samples cannot be converted: " + AvErrorText(r);
                return false;
            }
        }
        AVFrame* converted = av_frame_alloc();
        if (!converted) return false;
        // The frame gets no buffer here; swr_convert_frame allocates one from these three
        // settings.
        converted->format = encoder_->sample_fmt;
        converted->sample_rate = encoder_->sample_rate;
        av_channel_layout_copy(&converted->ch_layout, &encoder_->ch_layout);
        int r = swr_convert_frame(resampler_, converted, decoded_);
        av_frame_unref(decoded_);
        // The resampler may hold samples back and give none yet, which is no error.
        if (r >= 0 && converted->nb_samples > 0)
            r = av_audio_fifo_write(fifo_, reinterpret_cast<void**>(converted->data), converted->nb_samples);
        av_frame_free(&converted);
        if (r < 0) {
            error = "its samples cannot be converted: " + AvErrorText(r);
            return false;
        }
        if (!encodeFrom(false, emit, error)) return false;
    }
    // The short remainder has to be encoded first, because the encoder takes no more frames after
    // the null one that drains it.
    if (packet == nullptr) {
        if (!encodeFrom(true, emit, error)) return false;
        return send(nullptr, emit, error);
    }
    return true;
}

// Whole chunks from the queue of samples; `all` takes the last, shorter one too.
bool AudioTranscoder::encodeFrom(bool all, const std::function<bool(AVPacket*)>& emit, std::string& error) {
    // With chunks of 1024, 2500 queued samples give two frames and leave 452 waiting; with `all` a
    // third frame of 452 follows.
    while (av_audio_fifo_size(fifo_) >= chunk_ || (all && av_audio_fifo_size(fifo_) > 0)) {
        int n = std::min(chunk_, av_audio_fifo_size(fifo_));
        AVFrame* frame = av_frame_alloc();
        if (!frame) return false;
        frame->nb_samples = n;
        frame->format = encoder_->sample_fmt;
        frame->sample_rate = encoder_->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
        int ret = av_frame_get_buffer(frame, 0);
        if (ret >= 0) ret = av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame->data), n);
        if (ret < 0) {
            av_frame_free(&frame);
            error = AvErrorText(ret);
            return false;
        }
        frame->pts = nextPts_ == AV_NOPTS_VALUE ? 0 : nextPts_;
        // The next frame starts where this one ends: 24000 and 1024 samples give 25024.
        nextPts_ = frame->pts + n;
        bool ok = send(frame, emit, error);
        av_frame_free(&frame);
        if (!ok) return false;
    }
    return true;
}

// Hands the encoder one frame, or null to drain it, and passes on the packets it then has ready.
// The same packet object serves for each of them, so `emit` has to take what it needs before it
// returns. A false from `emit` stops the work and leaves `error` as it was.
bool AudioTranscoder::send(AVFrame* frame, const std::function<bool(AVPacket*)>& emit, std::string& error) {
    int ret = avcodec_send_frame(encoder_, frame);
    if (ret < 0 && ret != AVERROR_EOF) {
        error = std::string("the ") + encoder_->codec->name + " encoder: " + AvFailure(ret);
        return false;
    }
    while ((ret = avcodec_receive_packet(encoder_, encoded_)) >= 0)
        if (!emit(encoded_)) return false;
    return true;
}
