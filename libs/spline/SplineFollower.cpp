/*
 * Moves an object along a spline by advancing a percent each frame and writing the sampled
 * position, and optionally the rotation, to its transform. Following begins with a projection of
 * the object's position onto the curve; while no usable spline is there, _needsProjection stays
 * set and Update tries again. After that Update turns speed into a percent step, applies the wrap
 * mode at the ends, places the object through Apply and calls the callbacks last.
 */
#include "libs/spline/SplineFollower.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace spline {

namespace {
const bool ENUMS_REGISTERED = [] {
    engine::RegisterEnum<FollowWrap>({{"Stop", FollowWrap::Stop}, {"Loop", FollowWrap::Loop}, {"PingPong", FollowWrap::PingPong}});
    return true;
}();
}  // namespace

void SplineFollower::Reflect(engine::TypeBuilder<SplineFollower>& b) {
    b.Field("_spline", &SplineFollower::_spline)
        .Field("_follow", &SplineFollower::_follow, false)
        .Field("_followSpeed", &SplineFollower::_followSpeed, 1.0f)
        .Field("_direction", &SplineFollower::_direction, SplineDirection::Forward)
        .Field("_wrapMode", &SplineFollower::_wrapMode, FollowWrap::Stop)
        .Field("_applyRotation", &SplineFollower::_applyRotation, true);
}

// The flag is set before the attempt because StartFromProjection clears it only on success.
// Switching off drops a pending projection but keeps _percent.
void SplineFollower::SetFollow(bool on) {
    _follow = on;
    _needsProjection = on;
    if (on) StartFromProjection();
}

void SplineFollower::RebuildImmediate() {
    if (_spline) _spline->RebuildImmediate();
}

// Clearing _needsProjection matters: a pending projection would replace this percent on the next
// Update. The object is moved even when _follow is off.
void SplineFollower::SetPercent(double percent) {
    _percent = std::clamp(percent, 0.0, 1.0);
    _atEnd = false;
    _needsProjection = false;
    Apply();
}

// A _follow value loaded through reflection never went through SetFollow, so the projection is
// requested here and done in the first Update.
void SplineFollower::Start() {
    if (_follow) _needsProjection = true;
}

void SplineFollower::StartFromProjection() {
    SplineComputer* s = _spline.get();
    if (!s || s->pointCount() == 0) return;  // waits until a spline is there
    _percent = s->Project(transform()->position()).percent;
    _needsProjection = false;
    _atEnd = false;
    Apply();
}

void SplineFollower::Apply() {
    SplineComputer* s = _spline.get();
    if (!s) return;
    _result = s->Evaluate(_percent);
    engine::Quaternion rot = _result.rotation;
    // Travelling backwards the object faces where it goes.
    if (_direction == SplineDirection::Backward)
        rot = engine::Quaternion::LookRotation(-_result.forward, _result.up);
    if (_applyRotation)
        transform()->SetPositionAndRotation(_result.position, rot);
    else
        transform()->SetPosition(_result.position);
}

void SplineFollower::Update() {
    if (!_follow) return;
    SplineComputer* s = _spline.get();
    if (!s) return;
    if (_needsProjection) {
        // This frame only puts the object on the curve; travel begins with the next one.
        StartFromProjection();
        return;
    }
    const float length = s->CalculateLength();
    // Guards the division below; a curve without length still places the object.
    if (length <= 0) {
        Apply();
        return;
    }
    // Distance over length gives percent: speed 2, a frame of 0.02 s and length 10 make a step of
    // 0.004.
    double step = static_cast<double>(_followSpeed) * engine::Time::deltaTime() / length;
    double p = _percent + (_direction == SplineDirection::Forward ? step : -step);
    bool reachedEnd = false, reachedBeginning = false;
    if (p >= 1.0) {
        reachedEnd = true;
        switch (_wrapMode) {
            case FollowWrap::Stop: p = 1.0; break;
            // Keeps the overshoot: 1.03 goes on at 0.03, and in the branch below -0.02 becomes
            // 0.98.
            case FollowWrap::Loop: p = p - std::floor(p); break;
            case FollowWrap::PingPong:
                // Reflects the overshoot, so 1.03 turns back to 0.97.
                p = 2.0 - p;
                _direction = SplineDirection::Backward;
                break;
        }
    } else if (p <= 0.0) {
        reachedBeginning = true;
        switch (_wrapMode) {
            case FollowWrap::Stop: p = 0.0; break;
            case FollowWrap::Loop: p = p - std::floor(p); break;
            case FollowWrap::PingPong:
                p = -p;
                _direction = SplineDirection::Forward;
                break;
        }
    }
    // A step longer than the whole curve can still be out of range after one reflection: 2.5 gives
    // -0.5, which ends at 0.
    _percent = std::clamp(p, 0.0, 1.0);
    Apply();
    // A stopped follower reports its end once, not every frame it stays there.
    if (_wrapMode == FollowWrap::Stop) {
        if (!(reachedEnd || reachedBeginning)) {
            _atEnd = false;
            return;
        }
        if (_atEnd) return;
        _atEnd = true;
    }
    // Called after all state is written, so a callback may call SetPercent or SetFollow without
    // this frame overwriting the result.
    if (reachedEnd && _onEndReached) _onEndReached();
    if (reachedBeginning && _onBeginningReached) _onBeginningReached();
}

HF_REGISTER_COMPONENT(SplineFollower)

}  // namespace spline
