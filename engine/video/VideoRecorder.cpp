/*
 * Adapts VideoCapture to the VideoRecorder interface by plain forwarding, and hands out instances
 * through one exported C function.
 */
#include "engine/video/VideoRecorder.h"

#include "engine/video/VideoCapture.h"

namespace {

class CaptureRecorder final : public engine::VideoRecorder {
public:
    bool Open(const std::string& path, int width, int height, int fps) override { return _capture.Open(path, width, height, fps); }
    bool CaptureFrame() override { return _capture.CaptureFrame(); }
    bool Finish() override { return _capture.Finish(); }
    std::string error() const override { return _capture.error(); }
    int framesWritten() const override { return _capture.framesWritten(); }

private:
    engine::VideoCapture _capture;
};

}  // namespace

// C linkage keeps the symbol unmangled, so it can be looked up by name; the caller owns the
// returned object.
extern "C" __attribute__((visibility("default"))) engine::VideoRecorder* hf_video_recorder_new() { return new CaptureRecorder(); }
