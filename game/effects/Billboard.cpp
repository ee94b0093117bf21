#include "game/effects/Billboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace hayfield {

namespace {
// After the camera brain (order 0 of the same phase) has placed the camera for this frame, so
// a turning camera and its billboards agree in every rendered frame.
constexpr int AFTER_CAMERA_ORDER = 100;
}  // namespace

void Billboard::Reflect(engine::TypeBuilder<Billboard>& b) { b.Field("_angle", &Billboard::_angle); }

Billboard::~Billboard() {
    if (_hook) engine::Runtime::Get().RemoveHook(_hook);
}

void Billboard::Start() {
    _transform = transform();
    if (engine::Camera* cam = engine::Camera::main()) _cameraTransform = cam->transform();
    _rotation = engine::Quaternion::AngleAxis(_angle, engine::Vector3::up());
    _started = true;
    Apply();
}

void Billboard::OnEnable() {
    if (_hook) return;
    _hook = engine::Runtime::Get().AddHook(engine::FramePhase::AfterLateUpdate, [this] { Apply(); }, AFTER_CAMERA_ORDER);
}

void Billboard::OnDisable() {
    if (!_hook) return;
    engine::Runtime::Get().RemoveHook(_hook);
    _hook = 0;
}

void Billboard::Apply() {
    if (!_started) return;
    engine::Transform* self = _transform.get();
    engine::Transform* cam = _cameraTransform.get();
    // Without a camera there is nothing to face; the object keeps its turn.
    if (!self || !cam) return;
    self->SetRotation(cam->rotation() * _rotation);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::Billboard)
