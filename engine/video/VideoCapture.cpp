#include "engine/video/VideoCapture.h"

namespace engine {

bool VideoCapture::Open(const std::string& path, int width, int height, int fps) {
    return _encoder.Open(path, {.width = width, .height = height, .fps = fps});
}

bool VideoCapture::CaptureFrame() {
    Graphics::ReadPixels(nullptr, _image);  // empty without a GL context: the encoder says so
    return _encoder.WriteFrame(_image.rgba.data(), _image.width, _image.height, _image.width * 4);
}

bool VideoCapture::Finish() { return _encoder.Finish(); }

}  // namespace engine
