#pragma once
// Screenshot: the final frame (the screen's pixels) as a PNG.
#include <string>

#include "engine/render/Graphics.h"

namespace engine {

class Screenshot {
public:
    // Reads the screen back and writes `path`; false (and a logged error) on failure.
    static bool Capture(const std::string& path);
    static bool WritePng(const PixelImage& image, const std::string& path);
};

}  // namespace engine
