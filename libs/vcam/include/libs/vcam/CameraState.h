#pragma once
// CameraState: what a virtual camera asks the real camera to show: pose and lens.
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace vcam {

struct LensSettings {
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

struct CameraState {
    engine::Vector3 position;
    engine::Quaternion rotation;
    LensSettings lens;
    // t = 0 gives a, t = 1 gives b; rotation by the shorter arc.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace vcam
