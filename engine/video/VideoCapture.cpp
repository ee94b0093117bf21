#include "engine/video/VideoCapture.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

namespace engine {

bool VideoCapture::Open(const std::string& path, int width, int height, int fps, bool audio) {
    _fps = fps;
    _audio = audio;
    _frames = 0;
    return _encoder.Open(path, {.width = width, .height = height, .fps = fps, .audioRate = audio ? AUDIO_RATE : 0});
}

bool VideoCapture::CaptureFrame() {
    Graphics::ReadPixels(nullptr, _image);  // empty without a GL context: the encoder says so
    if (!_encoder.WriteFrame(_image.rgba.data(), _image.width, _image.height, _image.width * 4)) return false;
    if (!_audio) return true;
    // The sound that starts with this picture: what the voices play over the next frame. Sample
    // counts follow the frame clock exactly, so the track never drifts from the pictures.
    auto at = [this](long long frame) { return std::llround(static_cast<double>(frame) * AUDIO_RATE / _fps); };
    size_t n = static_cast<size_t>(at(_frames + 1) - at(_frames));
    ++_frames;
    _sound.assign(n * 2, 0.0f);
    if (AudioSystem* a = Runtime::Get().FindService<AudioSystem>())
        a->MixAhead(static_cast<double>(n) / AUDIO_RATE, AUDIO_RATE, _sound);
    for (float& x : _sound) x = std::clamp(x, -1.0f, 1.0f);
    return _encoder.WriteAudio(_sound.data(), n);
}

bool VideoCapture::Finish() { return _encoder.Finish(); }

}  // namespace engine
