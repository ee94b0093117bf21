#pragma once
// Bounds: an axis-aligned box as its centre and half-sizes.
#include "engine/core/math/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

}  // namespace engine
