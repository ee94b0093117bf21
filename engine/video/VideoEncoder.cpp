/*
 * Encodes RGBA pictures stored bottom row first, and optionally interleaved stereo floats, into an
 * H.264/AAC MP4 through FFmpeg. Open builds all of the encoding state and writes the header to a
 * temporary file beside the target. WriteFrame and WriteAudio then feed the two encoders, Drain
 * passes finished packets to the muxer, and Finish flushes both, writes the trailer and renames
 * the file into place. An FFmpeg error on the way drops the state and the temporary file, so later
 * writes return false and keep the first message.
 */
#include "engine/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

// Owns what FFmpeg allocates for one recording, so resetting the pointer cleans up at whatever
// stage Open stopped: the free functions accept members that are still null. The streams belong to
// the format context and go with it.
struct VideoEncoder::State {
    VideoSettings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    bool headerWritten = false;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<float> pending;  // interleaved stereo not yet encoded
    // Samples per channel sent so far, which is the next audio frame's timestamp because the audio
    // time base is one sample.
    int64_t audioPts = 0;

    ~State() {
        av_frame_free(&audioFrame);
        avcodec_free_context(&audio);
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

namespace {
std::string AvError(int e) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(e, buf, sizeof buf);
    return buf;
}
}  // namespace

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() { Abandon(); }

// The state exists from early in Open, so a non-null pointer is not enough; the header flag is set
// as Open's last step.
bool VideoEncoder::isOpen() const { return _s && _s->headerWritten; }
int VideoEncoder::encodedWidth() const { return _s && _s->codec ? _s->codec->width : 0; }
int VideoEncoder::encodedHeight() const { return _s && _s->codec ? _s->codec->height : 0; }

// Destroys the state, so a caller's reference to it dangles afterwards: return the result at once.
// An averror of 0 leaves out FFmpeg's own text.
bool VideoEncoder::Fail(const std::string& what, int averror) {
    _error = averror ? what + ": " + AvError(averror) : what;
    Abandon();
    return false;
}

void VideoEncoder::Abandon() {
    if (!_s) return;
    _s.reset();  // closes the file first
    // Still empty when Open fails before choosing the temporary name.
    if (!_tempPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(_tempPath, ec);
        _tempPath.clear();
    }
}

bool VideoEncoder::Open(const std::string& path, const VideoSettings& settings) {
    Abandon();
    _error.clear();
    _frames = 0;
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not ours to print
    _path = path;
    if (settings.width < 2 || settings.height < 2 || settings.fps <= 0)
        return Fail("a video needs a size of at least 2x2 and a frame rate above 0");
    _s = std::make_unique<State>();
    State& s = *_s;
    s.settings = settings;
    std::filesystem::path final(path);
    std::error_code ec;
    if (final.filename().empty() || std::filesystem::is_directory(final, ec))
        return Fail(path + " is a folder, not a file name");
    // "out/run.mp4" is written as "out/.run.mp4.part". Sharing the folder keeps the final rename
    // within one file system, and the muxer has to be named explicitly below because this
    // extension does not identify it.
    _tempPath = (final.parent_path() / ("." + final.filename().string() + ".part")).string();

    int e = avformat_alloc_output_context2(&s.format, nullptr, "mp4", _tempPath.c_str());
    if (e < 0 || !s.format) return Fail("cannot set up an MP4 file", e);
    // Preferred by name because preset and crf are set for libx264 alone; another H.264 encoder
    // runs without them.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return Fail("no H.264 encoder in this FFmpeg");
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    if (!s.stream || !s.codec) return Fail("out of memory setting up the encoder");

    AVCodecContext* c = s.codec;
    // Clearing the lowest bit turns 1081 into 1080; WriteFrame scales the picture to this size, it
    // does not crop.
    c->width = settings.width & ~1;  // 4:2:0 wants even sizes
    c->height = settings.height & ~1;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, so a frame's timestamp is simply its index.
    c->time_base = AVRational{1, settings.fps};
    c->framerate = AVRational{settings.fps, 1};
    c->gop_size = settings.fps * 2;
    c->thread_count = settings.threads;
    // Must be set before the encoder opens: it moves the codec headers into extradata, which is
    // then copied to the stream parameters.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    if (std::string(codec->name) == "libx264") {
        av_dict_set(&opts, "preset", settings.preset.c_str(), 0);
        av_dict_set(&opts, "crf", std::to_string(settings.crf).c_str(), 0);
    }
    e = avcodec_open2(c, codec, &opts);
    // Freed before the error check, since options the encoder did not take stay in the dictionary
    // either way.
    av_dict_free(&opts);
    if (e < 0) return Fail("cannot start the H.264 encoder", e);
    e = avcodec_parameters_from_context(s.stream->codecpar, c);
    if (e < 0) return Fail("cannot describe the video stream", e);
    s.stream->time_base = c->time_base;
    s.stream->avg_frame_rate = c->framerate;

    if (settings.audioRate > 0) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) return Fail("no AAC encoder in this FFmpeg");
        s.audioStream = avformat_new_stream(s.format, nullptr);
        s.audio = avcodec_alloc_context3(aac);
        if (!s.audioStream || !s.audio) return Fail("out of memory setting up the audio encoder");
        AVCodecContext* a = s.audio;
        a->sample_fmt = AV_SAMPLE_FMT_FLTP;
        a->sample_rate = settings.audioRate;
        av_channel_layout_default(&a->ch_layout, 2);
        a->bit_rate = 160000;
        a->time_base = AVRational{1, settings.audioRate};
        if (s.format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        e = avcodec_open2(a, aac, nullptr);
        if (e < 0) return Fail("cannot start the AAC encoder", e);
        e = avcodec_parameters_from_context(s.audioStream->codecpar, a);
        if (e < 0) return Fail("cannot describe the audio stream", e);
        s.audioStream->time_base = a->time_base;
        s.audioFrame = av_frame_alloc();
        if (!s.audioFrame) return Fail("out of memory setting up the audio encoder");
        s.audioFrame->format = a->sample_fmt;
        // A frame_size of 0 means the encoder sets no fixed size. The fallback must match the one
        // in EncodeAudio, which fills this buffer to that length.
        s.audioFrame->nb_samples = a->frame_size > 0 ? a->frame_size : 1024;
        s.audioFrame->sample_rate = a->sample_rate;
        av_channel_layout_copy(&s.audioFrame->ch_layout, &a->ch_layout);
        e = av_frame_get_buffer(s.audioFrame, 0);
        if (e < 0) return Fail("cannot allocate an audio frame", e);
    }

    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) return Fail("out of memory setting up the encoder");
    s.frame->format = c->pix_fmt;
    s.frame->width = c->width;
    s.frame->height = c->height;
    e = av_frame_get_buffer(s.frame, 0);
    if (e < 0) return Fail("cannot allocate a video frame", e);
    e = avio_open(&s.format->pb, _tempPath.c_str(), AVIO_FLAG_WRITE);
    if (e < 0) return Fail("cannot open " + path + " for writing (as " + _tempPath + " until it is complete)", e);
    e = avformat_write_header(s.format, nullptr);
    if (e < 0) return Fail("cannot write the MP4 header", e);
    s.headerWritten = true;
    return true;
}

// One input may yield no packet or several, as encoders hold frames back. EAGAIN (more input
// wanted) and EOF (flushed) both end the loop as success.
bool VideoEncoder::Drain(bool audio) {
    State& s = *_s;
    AVCodecContext* c = audio ? s.audio : s.codec;
    AVStream* st = audio ? s.audioStream : s.stream;
    for (;;) {
        int e = avcodec_receive_packet(c, s.packet);
        if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return true;
        if (e < 0) return Fail("the encoder failed", e);
        // Writing the header may change the stream's time base. Picture 3 at 1/30 becomes 1536 if
        // the stream uses 1/15360.
        av_packet_rescale_ts(s.packet, c->time_base, st->time_base);
        s.packet->stream_index = st->index;
        e = av_interleaved_write_frame(s.format, s.packet);
        if (e < 0) return Fail("cannot write to " + _tempPath, e);
    }
}

bool VideoEncoder::WriteFrame(const uint8_t* rgba, int width, int height, int stride) {
    if (!isOpen()) {
        if (_error.empty()) _error = "the video is not open";
        return false;
    }
    if (!rgba || width < 1 || height < 1 || stride < width * 4) return Fail("no frame to encode (nothing was rendered)");
    State& s = *_s;
    // Reuses the converter while the sizes stay the same and replaces it when the input size
    // changes.
    s.sws = sws_getCachedContext(s.sws, width, height, AV_PIX_FMT_RGBA, s.codec->width, s.codec->height,
                                 s.codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.sws) return Fail("cannot set up the colour conversion");
    // The encoder may still reference the last picture's buffer; writing into it directly would
    // alter a queued frame.
    int e = av_frame_make_writable(s.frame);
    if (e < 0) return Fail("cannot reuse the video frame", e);
    // Bottom row first in memory: start at the last row and walk backwards to get top-down.
    const uint8_t* src[1] = {rgba + static_cast<ptrdiff_t>(height - 1) * stride};
    // With 4 rows of 40 bytes, reading starts at byte 120 and steps through 80, 40 and 0.
    const int srcStride[1] = {-stride};
    sws_scale(s.sws, src, srcStride, 0, height, s.frame->data, s.frame->linesize);
    s.frame->pts = _frames;
    e = avcodec_send_frame(s.codec, s.frame);
    if (e < 0) return Fail("the encoder refused a frame", e);
    ++_frames;
    return Drain(false);
}

// `frames` counts left/right pairs. Without an audio track the sound is dropped and the call
// succeeds.
bool VideoEncoder::WriteAudio(const float* stereo, size_t frames) {
    if (!isOpen()) {
        if (_error.empty()) _error = "the video is not open";
        return false;
    }
    if (!_s->audio) return true;
    _s->pending.insert(_s->pending.end(), stereo, stereo + frames * 2);
    return EncodeAudio(false);
}

// Full AAC frames from what is pending; with `last`, the remainder as a shorter frame (or padded
// with silence where the encoder wants whole frames).
bool VideoEncoder::EncodeAudio(bool last) {
    State& s = *_s;
    AVFrame* f = s.audioFrame;
    const size_t full = static_cast<size_t>(s.audio->frame_size > 0 ? s.audio->frame_size : 1024);
    bool small = s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    // With 1024-sample frames, 1600 pending pairs send one frame and leave 576 for the next call,
    // or for Finish.
    while (s.pending.size() >= full * 2 || (last && !s.pending.empty())) {
        size_t n = std::min(full, s.pending.size() / 2);
        int e = av_frame_make_writable(f);
        if (e < 0) return Fail("cannot reuse the audio frame", e);
        // For a last remainder of 576 the frame is 576 long if the encoder allows it, otherwise
        // 1024 with 448 silent samples.
        f->nb_samples = static_cast<int>(n < full && small ? n : full);
        auto* l = reinterpret_cast<float*>(f->data[0]);
        auto* r = reinterpret_cast<float*>(f->data[1]);
        for (size_t i = 0; i < full; ++i) {
            l[i] = i < n ? s.pending[2 * i] : 0.0f;
            r[i] = i < n ? s.pending[2 * i + 1] : 0.0f;
        }
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<ptrdiff_t>(n * 2));
        f->pts = s.audioPts;
        s.audioPts += f->nb_samples;
        e = avcodec_send_frame(s.audio, f);
        if (e < 0) return Fail("the audio encoder refused a frame", e);
        // A failed Drain has already destroyed the state, so nothing in it may be touched here.
        if (!Drain(true)) return false;
    }
    return true;
}

bool VideoEncoder::Finish() {
    if (!isOpen()) {
        if (_error.empty()) _error = "the video is not open";
        return false;
    }
    State& s = *_s;
    // A null frame starts the flush; the encoder takes no pictures after it.
    int e = avcodec_send_frame(s.codec, nullptr);
    if (e < 0) return Fail("cannot flush the encoder", e);
    if (!Drain(false)) return false;
    if (s.audio) {
        // The remainder has to go in before the null frame below ends the audio.
        if (!EncodeAudio(true)) return false;
        e = avcodec_send_frame(s.audio, nullptr);
        if (e < 0) return Fail("cannot flush the audio encoder", e);
        if (!Drain(true)) return false;
    }
    e = av_write_trailer(s.format);
    if (e < 0) return Fail("cannot finish " + _tempPath, e);
    // Closing before the rename brings out late write errors while the target is still untouched,
    // and nulls the pointer so the destructor does not close it again.
    e = avio_closep(&s.format->pb);
    if (e < 0) return Fail("cannot close " + _tempPath, e);
    std::error_code ec;
    std::filesystem::rename(_tempPath, _path, ec);
    if (ec) return Fail("cannot rename " + _tempPath + " to " + _path + ": " + ec.message());
    _tempPath.clear();
    _s.reset();
    return true;
}

}  // namespace engine
