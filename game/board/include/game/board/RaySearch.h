#pragma once
// What a mover's last ray search found, kept for the debug overlay: the ray, every hit along it
// and the drive it chose.
#include <vector>

#include "engine/core/math/Vector3.h"

namespace hayfield {

struct RaySearch {
    enum class Outcome { None, Open, Collision, Road };
    Outcome outcome = Outcome::None;  // None: the mover has not been tapped yet
    engine::Vector3 origin, direction;
    float length = 0;
    std::vector<engine::Vector3> hits;      // every hit point of the casts
    engine::Vector3 end;                    // where the straight part of the drive ends
    std::vector<engine::Vector3> approach;  // a road drive's curve onto the road (start, control, end)
};

}  // namespace hayfield
