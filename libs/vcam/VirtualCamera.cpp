/*
 * Works out the view a virtual camera asks for and keeps enabled cameras in the registry that
 * brains choose from. State computes position first, then rotation, from the current transforms
 * and leaves the camera's own transform untouched. CameraBrain calls it on each update and mixes
 * states with Lerp during a blend.
 */
#include "libs/vcam/VirtualCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "libs/vcam/CameraBrain.h"
#include "detail/CameraRegistry.h"

namespace vcam {

namespace detail {
CameraRegistry& Registry() { return engine::Runtime::Get().Service<CameraRegistry>(); }
}  // namespace detail

// Position and lens are not clamped, so t should stay within 0 to 1; fields of view 60 and 40 at t
// = 0.25 give 55.
CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState r;
    r.position = engine::Vector3::LerpUnclamped(a.position, b.position, t);
    r.rotation = engine::Quaternion::Slerp(a.rotation, b.rotation, t);
    r.lens.fieldOfView = engine::Mathf::LerpUnclamped(a.lens.fieldOfView, b.lens.fieldOfView, t);
    r.lens.nearClipPlane = engine::Mathf::LerpUnclamped(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    r.lens.farClipPlane = engine::Mathf::LerpUnclamped(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return r;
}

void VirtualCamera::Reflect(engine::TypeBuilder<VirtualCamera>& b) {
    b.Field("_priority", &VirtualCamera::_priority, 10)
        .Property("_fieldOfView", &VirtualCamera::fieldOfView, &VirtualCamera::SetFieldOfView)
        .Property("_nearClipPlane", [](const VirtualCamera& v) { return v._lens.nearClipPlane; },
                  [](VirtualCamera& v, float x) { v._lens.nearClipPlane = x; })
        .Property("_farClipPlane", [](const VirtualCamera& v) { return v._lens.farClipPlane; },
                  [](VirtualCamera& v, float x) { v._lens.farClipPlane = x; })
        .Field("_follow", &VirtualCamera::_follow)
        .Field("_lookAt", &VirtualCamera::_lookAt)
        .Field("_followOffset", &VirtualCamera::_followOffset);
}

CameraState VirtualCamera::State() const {
    CameraState s;
    s.lens = _lens;
    const engine::Transform* t = transform();
    // The offset is added along world axes and does not turn with the followed object: a target at
    // (1, 0, 0) with offset (0, 2, -5) gives (1, 2, -5).
    s.position = _follow ? _follow->position() + _followOffset : t->position();
    s.rotation = t->rotation();
    if (_lookAt) {
        engine::Vector3 dir = _lookAt->position() - s.position;
        // Aims from the position computed above, offset included. Within about 0.00001 units of
        // the target there is no usable direction, so the transform's own rotation stays.
        if (dir.sqrMagnitude() > 1e-10f) s.rotation = engine::Quaternion::LookRotation(dir, engine::Vector3::up());
    }
    return s;
}

// True as soon as a brain picks this camera, even while still blending towards it; the camera
// being blended away from no longer counts.
bool VirtualCamera::IsLive() const {
    for (CameraBrain* b : detail::Registry().brains)
        if (b->ActiveVirtualCamera() == this) return true;
    return false;
}

void VirtualCamera::OnEnable() {
    auto& r = detail::Registry();
    // Each enable takes a new number, so switching a camera off and on puts it ahead of others
    // with equal priority.
    _activation = r.nextActivation++;
    r.cameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    detail::CameraRegistry::Remove(detail::Registry().cameras, this);
}

HF_REGISTER_COMPONENT(VirtualCamera)

}  // namespace vcam
