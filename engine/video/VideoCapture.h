#pragma once
// VideoCapture: the screen of every rendered frame into a video file. Open it before the run,
// call CaptureFrame after each frame is drawn (the application's frame hook), Finish at the end.
#include <string>

#include "engine/render/Graphics.h"
#include "engine/video/VideoEncoder.h"

namespace engine {

class VideoCapture {
public:
    // The file and frame rate; the size is the screen's. False with error() saying why.
    bool Open(const std::string& path, int width, int height, int fps);
    // Reads the screen back and encodes it; false (and error()) when the file cannot take it.
    bool CaptureFrame();
    bool Finish();

    const std::string& error() const { return _encoder.error(); }
    int framesWritten() const { return _encoder.framesWritten(); }

private:
    VideoEncoder _encoder;
    PixelImage _image;  // reused: a 1080x1920 frame is 8 MB
};

}  // namespace engine
