#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool Screenshot::WritePng(const PixelImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        Log::Errorf("Screenshot {}: nothing to write (no rendered image)", path);
        return false;
    }
    // The image is bottom row first; PNG wants the top row first.
    const int stride = image.width * 4;
    const uint8_t* lastRow = image.rgba.data() + static_cast<size_t>(image.height - 1) * stride;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, lastRow, -stride)) {
        Log::Errorf("Screenshot {}: cannot write the file", path);
        return false;
    }
    return true;
}

bool Screenshot::Capture(const std::string& path) {
    if (!Graphics::active()) {
        Log::Errorf("Screenshot {}: no GL context (rendering is off)", path);
        return false;
    }
    PixelImage img = Graphics::ReadPixels(nullptr);
    // The screen's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return WritePng(img, path);
}

}  // namespace engine
