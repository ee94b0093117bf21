#pragma once
// Internal to libs/tween: a Catmull-Rom curve through points, walked by distance.
#include <vector>

#include "engine/core/math/Vector3.h"

namespace tween::detail {

// The curve's point on segment `seg` (from points[seg] to points[seg + 1]) at u in [0, 1].
engine::Vector3 CurvePoint(const std::vector<engine::Vector3>& points, int seg, float u);
// Cumulative lengths at `resolution` samples per segment; lengths[0] = 0.
void BuildLengths(const std::vector<engine::Vector3>& points, int resolution, std::vector<float>& lengths);
float TotalLength(const std::vector<float>& lengths);
engine::Vector3 PointAtDistance(const std::vector<engine::Vector3>& points, const std::vector<float>& lengths,
                                int resolution, float distance);
engine::Vector3 TangentAtDistance(const std::vector<engine::Vector3>& points, const std::vector<float>& lengths,
                                  int resolution, float distance);

}  // namespace tween::detail
