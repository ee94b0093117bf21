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
    // The sound track, when there is one: its codec, rate and the decoded left channel.
    std::string audioCodec;
    int audioRate = 0;
    std::vector<float> audioLeft;
    // The loudest sample of the left channel between two times (seconds).
    float Peak(double from, double to) const;
};

VideoProbe ProbeVideo(const std::string& path);

}  // namespace hftest
