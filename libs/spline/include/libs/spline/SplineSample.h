#pragma once
// SplineSample: the spline at one percent: position, unit direction, up and the rotation facing
// forward with that up.
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace spline {

struct SplineSample {
    engine::Vector3 position;
    engine::Vector3 forward = engine::Vector3::forward();
    engine::Vector3 up = engine::Vector3::up();
    engine::Quaternion rotation;
    double percent = 0;
    engine::Vector3 right() const { return engine::Vector3::Cross(up, forward); }
};

}  // namespace spline
