#pragma once
// VideoRecorder: video capture as the program sees it when it loads the video module only for a
// run that records (FFmpeg and its codec libraries are about 18 MB resident in every process that
// links them). The module's hf_video_recorder_new makes one; LoadVideoRecorder (the program's
// side) opens the module and calls it. Only this header is shared: its class is all inline.
#include <memory>
#include <string>

namespace engine {

class VideoRecorder {
public:
    virtual ~VideoRecorder() = default;
    // See VideoCapture: the file, the screen's size, the frame rate; false with error().
    virtual bool Open(const std::string& path, int width, int height, int fps) = 0;
    virtual bool CaptureFrame() = 0;
    virtual bool Finish() = 0;
    virtual std::string error() const = 0;
    virtual int framesWritten() const = 0;
};

}  // namespace engine

// The module's one entry point, looked up by name; the caller owns the result.
extern "C" engine::VideoRecorder* hf_video_recorder_new();
