/*
 * Shows the enabled virtual camera with the highest priority by putting its pose and lens on the
 * brain's own object. While enabled, the brain is listed in the shared registry and a frame hook
 * drives ManualUpdate. That picks a camera, works out the cut or blended state in _output, and
 * hands it to ApplyOutput, so _output is also what the next blend starts from.
 */
#include "libs/vcam/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "detail/CameraRegistry.h"

namespace vcam {

namespace {
const bool ENUMS_REGISTERED = [] {
    engine::RegisterEnum<BlendStyle>({{"Cut", BlendStyle::Cut}, {"EaseInOut", BlendStyle::EaseInOut}, {"EaseIn", BlendStyle::EaseIn},
                                      {"EaseOut", BlendStyle::EaseOut}, {"Linear", BlendStyle::Linear}});
    return true;
}();

// Maps blend progress in 0 to 1 onto a weight in the same range; at t = 0.25 EaseInOut gives
// 0.0625 * 2.5 = 0.15625. Cut shares the linear default, since ManualUpdate starts no blend for
// it.
float Ease(BlendStyle s, float t) {
    switch (s) {
        case BlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn: return t * t;
        case BlendStyle::EaseOut: return t * (2.0f - t);
        default: return t;
    }
}

// After late streams and tweens, before any camera renders: this frame's activations count.
constexpr int BRAIN_HOOK_ORDER = 1000;
}  // namespace

void CameraBrain::Reflect(engine::TypeBuilder<CameraBrain>& b) {
    b.Field("_blendStyle", &CameraBrain::_blendStyle, BlendStyle::EaseInOut)
        .Field("_blendTime", &CameraBrain::_blendTime, 0.5f)
        .Field("_ignoreTimeScale", &CameraBrain::_ignoreTimeScale, false);
}

void CameraBrain::OnEnable() {
    detail::Registry().brains.push_back(this);
    _hook = engine::Runtime::Get().AddHook(engine::FramePhase::AfterLateUpdate, [this] {
        ManualUpdate(_ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
    }, BRAIN_HOOK_ORDER);
}

void CameraBrain::OnDisable() {
    engine::Runtime::Get().RemoveHook(_hook);
    detail::CameraRegistry::Remove(detail::Registry().brains, this);
}

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : detail::Registry().cameras) {
        if (!c->isActiveAndEnabled()) continue;
        // Equal priorities go to the later activation: of two cameras at 10 with activations 3 and
        // 5, the second wins.
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->activationOrder() > best->activationOrder()))
            best = c;
    }
    if (best != _live.get()) {
        // The first camera ever shown cuts in, because there is no earlier output to blend from.
        bool blend = best && _hasOutput && _blendStyle != BlendStyle::Cut && _blendTime > 0;
        _live = best;
        _blending = blend;
        _blendElapsed = 0;
        // Taken from the last output rather than the old camera, so a change in mid-blend carries
        // on from the view on screen.
        _blendFrom = _output;
    }
    // _output and _hasOutput are kept, so the next camera can blend from the last view shown.
    if (!best) {
        _blending = false;
        return;
    }
    // Read afresh on each update, so a blend tracks a camera that is still moving.
    CameraState target = best->State();
    if (_blending) {
        _blendElapsed += dt;
        float t = _blendElapsed / _blendTime;
        if (t >= 1.0f) {
            _blending = false;
            _output = target;
        } else {
            _output = CameraState::Lerp(_blendFrom, target, Ease(_blendStyle, t));
        }
    } else {
        _output = target;
    }
    _hasOutput = true;
    ApplyOutput();
}

void CameraBrain::ApplyOutput() {
    transform()->SetPositionAndRotation(_output.position, _output.rotation);
    if (auto* cam = GetComponent<engine::Camera>()) {
        cam->SetFieldOfView(_output.lens.fieldOfView);
        cam->SetNearClipPlane(_output.lens.nearClipPlane);
        cam->SetFarClipPlane(_output.lens.farClipPlane);
    }
}

HF_REGISTER_COMPONENT(CameraBrain)

}  // namespace vcam
