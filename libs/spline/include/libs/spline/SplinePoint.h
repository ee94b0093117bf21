#pragma once
// SplinePoint: one control point of a spline: where it is and which way is up there.
#include "engine/core/math/Vector3.h"

namespace spline {

struct SplinePoint {
    engine::Vector3 position;
    engine::Vector3 normal = engine::Vector3::up();
    bool operator==(const SplinePoint&) const = default;
};

}  // namespace spline
