/*
 * Decodes a media file from start to end with FFmpeg and gathers what capture tests compare:
 * stream facts, the count of decoded frames, the first picture and the left audio channel. Video
 * goes first and decides success. Audio is then read in a second pass that opens the file again,
 * so the passes share only the result struct. Both feed packets to a decoder, drain the frames
 * after each one, and finish with a null packet to flush it.
 */
#include "tests/support/VideoProbe.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace hftest {

float VideoProbe::Peak(double from, double to) const {
    float peak = 0;
    size_t a = static_cast<size_t>(std::max(0.0, from) * audioRate), b = static_cast<size_t>(std::max(0.0, to) * audioRate);
    for (size_t i = a; i < b && i < audioLeft.size(); ++i) peak = std::max(peak, std::abs(audioLeft[i]));
    return peak;
}

namespace {
// Decodes every packet of the best audio stream into the left channel (planar or packed floats).
void ReadAudio(const std::string& path, VideoProbe& p) {
    AVFormatContext* fmt = nullptr;
    // A failed open leaves nothing to close. Failures in this function set no error, so the audio
    // fields simply keep their defaults.
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return;
    int stream = avformat_find_stream_info(fmt, nullptr) >= 0 ? av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (stream < 0) {
        avformat_close_input(&fmt);
        return;
    }
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The chain stops at the first failure, so a null decoder is never used and control falls
    // through to the shared cleanup.
    if (dec && avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar) >= 0 && avcodec_open2(dec, codec, nullptr) >= 0) {
        p.audioCodec = codec->name;
        p.audioRate = dec->sample_rate;
        // One packet may yield no frame or several, so frames are received until the decoder has
        // no more to give.
        auto take = [&](AVPacket* packet) {
            if (avcodec_send_packet(dec, packet) < 0) return;
            while (avcodec_receive_frame(dec, frame) == 0) {
                // Samples of other formats are skipped, not converted; such a stream sets the
                // codec name but adds no samples.
                if (frame->format != AV_SAMPLE_FMT_FLTP && frame->format != AV_SAMPLE_FMT_FLT) continue;
                const float* left = reinterpret_cast<const float*>(frame->data[0]);
                // Packed stereo is stored L R L R, so the left channel is every second float.
                // Planar data keeps it alone in data[0], with a step of 1.
                int stride = frame->format == AV_SAMPLE_FMT_FLT ? frame->ch_layout.nb_channels : 1;
                for (int i = 0; i < frame->nb_samples; ++i) p.audioLeft.push_back(left[i * stride]);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == stream) take(pkt);
            // The packet is reused for each read, so its data must be released every time,
            // including for other streams.
            av_packet_unref(pkt);
        }
        take(nullptr);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
}
}  // namespace

VideoProbe ProbeVideo(const std::string& path) {
    VideoProbe p;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        p.error = "cannot open " + path;
        return p;
    }
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    // Captures dec by reference while it is still null; it is called only once the decoder is
    // open.
    auto decodeAll = [&](AVPacket* packet) {
        if (avcodec_send_packet(dec, packet) < 0) return;
        while (avcodec_receive_frame(dec, frame) == 0) {
            if (p.frames++ == 0) {
                // Widening to size_t before multiplying keeps the product out of int range limits.
                p.firstRgb.resize(static_cast<size_t>(frame->width) * frame->height * 3);
                SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
                uint8_t* dst[1] = {p.firstRgb.data()};
                // Rows are packed without padding, as firstRgb promises: 96 pixels take 288 bytes.
                int dstStride[1] = {frame->width * 3};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
                sws_freeContext(sws);
            }
        }
    };
    if (avformat_find_stream_info(fmt, nullptr) >= 0 &&
        (stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) >= 0) {
        AVStream* st = fmt->streams[stream];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (dec && avcodec_parameters_to_context(dec, st->codecpar) >= 0 && avcodec_open2(dec, codec, nullptr) >= 0) {
            p.codec = codec->name;
            p.width = st->codecpar->width;
            p.height = st->codecpar->height;
            p.fpsNum = st->avg_frame_rate.num;
            // An unknown rate of 0/0 becomes 0/1, so callers can divide by fpsDen.
            p.fpsDen = st->avg_frame_rate.den ? st->avg_frame_rate.den : 1;
            // The container counts duration in AV_TIME_BASE units, microseconds: 2500000 gives
            // 2.5. An unknown duration is negative and leaves the default.
            if (fmt->duration > 0) p.durationSeconds = fmt->duration / static_cast<double>(AV_TIME_BASE);
            while (av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == stream) decodeAll(pkt);
                av_packet_unref(pkt);
            }
            // Decoders may hold frames back for reordering. Without this flush the last ones would
            // be missing from the count.
            decodeAll(nullptr);
            // Means the decoder opened and reading ran to its end; the number of decoded frames is
            // judged separately through frames.
            p.ok = true;
        } else {
            p.error = "no decoder for the video stream";
        }
    } else {
        p.error = "no video stream in " + path;
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    // A file without usable audio still counts as ok.
    if (p.ok) ReadAudio(path, p);
    return p;
}

}  // namespace hftest
