#include "tests/support/VideoProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace hftest {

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
    auto decodeAll = [&](AVPacket* packet) {
        if (avcodec_send_packet(dec, packet) < 0) return;
        while (avcodec_receive_frame(dec, frame) == 0) {
            if (p.frames++ == 0) {
                p.firstRgb.resize(static_cast<size_t>(frame->width) * frame->height * 3);
                SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
                uint8_t* dst[1] = {p.firstRgb.data()};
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
            p.fpsDen = st->avg_frame_rate.den ? st->avg_frame_rate.den : 1;
            if (fmt->duration > 0) p.durationSeconds = fmt->duration / static_cast<double>(AV_TIME_BASE);
            while (av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == stream) decodeAll(pkt);
                av_packet_unref(pkt);
            }
            decodeAll(nullptr);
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
    return p;
}

}  // namespace hftest
