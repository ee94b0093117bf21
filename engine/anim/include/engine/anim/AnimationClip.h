#pragma once
// AnimationClip: procedural keyframe tracks. A track names a transform below the animator (path,
// "" for its own) and a property: "localPosition" and "localEulerAngles" add an offset,
// "localScale" multiplies; any other property goes to a binding made with Animator::BindProperty.
#include <string>
#include <vector>

#include "engine/core/math/Vector4.h"

namespace engine {

struct Keyframe {
    float time = 0;
    Vector4 value;
};

struct AnimationTrack {
    std::string path;
    std::string property;
    std::vector<Keyframe> keys;  // by time
    bool smooth = true;          // eased between keys; false: linear
    Vector4 Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    // Clip time for a state that has played `elapsed` seconds (wrapped or held at the end).
    float ClipTime(float elapsed) const;
};

}  // namespace engine
