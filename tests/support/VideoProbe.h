#pragma once
// Reads a video file back with the FFmpeg libraries, for capture tests: size, frame rate, the
// number of frames that decode, and the first frame as RGB rows top first.
#include <cstdint>
#include <string>
#include <vector>

namespace hftest {

struct VideoProbe {
    bool ok = false;
    std::string error;
    std::string codec;
    int width = 0, height = 0;
    int fpsNum = 0, fpsDen = 1;
    int frames = 0;                 // decoded
    double durationSeconds = 0;
    std::vector<uint8_t> firstRgb;  // width * height * 3, top row first
};

VideoProbe ProbeVideo(const std::string& path);

}  // namespace hftest
