#pragma once
// VideoEncoder: frames of RGBA pixels into an H.264 MP4 at a fixed frame rate, with an optional
// AAC sound track. The file is written under a temporary name beside the final one and renamed
// by Finish, so a failed or abandoned capture never leaves a truncated video under the name asked for.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct VideoSettings {
    int width = 0, height = 0;    // of the video; odd sizes become the even size below
    int fps = 60;
    int crf = 20;                 // x264 quality: lower is better and larger
    std::string preset = "veryfast";
    int threads = 4;              // encoder threads (the machines are shared)
    int audioRate = 0;            // > 0: an AAC stereo track at this sample rate
};

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();  // without Finish: the temporary file is removed
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Opens the temporary file and the encoder; false with error() saying why.
    bool Open(const std::string& path, const VideoSettings& settings);
    // One frame, rows bottom first (as GL reads the screen back), `stride` bytes apart; a frame
    // of another size than the video's is scaled to it.
    bool WriteFrame(const uint8_t* rgba, int width, int height, int stride);
    // Interleaved stereo samples of the audio track, in order (kept until a full AAC frame is there).
    bool WriteAudio(const float* stereo, size_t frames);
    // Drains the encoder, closes the file and gives it its name.
    bool Finish();

    bool isOpen() const;
    const std::string& error() const { return _error; }
    const std::string& path() const { return _path; }
    int framesWritten() const { return _frames; }
    int encodedWidth() const;
    int encodedHeight() const;

private:
    struct State;
    bool Fail(const std::string& what, int averror = 0);
    bool Drain(bool audio);
    bool EncodeAudio(bool last);
    void Abandon();

    std::unique_ptr<State> _s;
    std::string _path, _tempPath, _error;
    int _frames = 0;
};

}  // namespace engine
