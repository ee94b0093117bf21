#pragma once
// VideoCapture: the screen of every rendered frame, and the game's sound over the same frame,
// into a video file. Open it before the run, call CaptureFrame after each frame is drawn (the
// application's frame hook), Finish at the end.
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/video/VideoEncoder.h"

namespace engine {

class VideoCapture {
public:
    static constexpr int AUDIO_RATE = 48000;

    // The file and frame rate; the size is the screen's. With `audio`, a sound track of the
    // game's mix. False with error() saying why.
    bool Open(const std::string& path, int width, int height, int fps, bool audio = true);
    // Reads the screen back and encodes it with one frame's worth of sound; false (and error())
    // when the file cannot take it.
    bool CaptureFrame();
    bool Finish();

    const std::string& error() const { return _encoder.error(); }
    int framesWritten() const { return _encoder.framesWritten(); }

private:
    VideoEncoder _encoder;
    PixelImage _image;  // reused: a 1080x1920 frame is 8 MB
    std::vector<float> _sound;
    int _fps = 60;
    bool _audio = false;
    long long _frames = 0;
};

}  // namespace engine
