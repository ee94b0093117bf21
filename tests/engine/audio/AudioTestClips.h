#pragma once
// Clips made in memory for audio tests: a quiet sine of the given length.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hftest {

inline std::shared_ptr<engine::AudioClip> ToneClip(const std::string& name, float seconds, int rate = 22050) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * static_cast<double>(i) / rate));
    return engine::AudioClip::Create(name, std::move(s), 1, rate);
}

}  // namespace hftest
