/*
 * Turns time into a track value: ClipTime maps played seconds into the clip, and Evaluate blends
 * the two keys around that time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The range checks above ensure a key on either side of time, so both it and it - 1 exist.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    if (smooth) f = f * f * (3.0f - 2.0f * f);
    return a.value + (b.value - a.value) * f;
}

float AnimationClip::ClipTime(float elapsed) const {
    if (length <= 0) return 0;
    if (loop) return std::fmod(std::max(elapsed, 0.0f), length);
    return std::clamp(elapsed, 0.0f, length);
}

}  // namespace engine
