#pragma once
// SplineFollower: carries its object along a SplineComputer at a speed in units per second.
// Switching `follow` on projects the object's current position onto the spline and starts there;
// from then on the follower writes the object's position and rotation every frame.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "libs/spline/SplineComputer.h"

namespace spline {

enum class FollowWrap { Stop, Loop, PingPong };

class SplineFollower : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SplineFollower>& b);

    SplineComputer* spline() const { return _spline.get(); }
    void SetSpline(SplineComputer* s) { _spline = s; }
    bool follow() const { return _follow; }
    // On: starts from the projection of the object's position (also when already on); off: stops.
    void SetFollow(bool on);
    float followSpeed() const { return _followSpeed; }
    void SetFollowSpeed(float unitsPerSecond) { _followSpeed = unitsPerSecond; }
    SplineDirection direction() const { return _direction; }
    void SetDirection(SplineDirection d) { _direction = d; }
    FollowWrap wrapMode() const { return _wrapMode; }
    void SetWrapMode(FollowWrap w) { _wrapMode = w; }
    bool applyRotation() const { return _applyRotation; }
    void SetApplyRotation(bool on) { _applyRotation = on; }

    // Rebuilds the spline's samples now.
    void RebuildImmediate();
    double percent() const { return _percent; }
    // Puts the follower (and its object) at a percent.
    void SetPercent(double percent);
    // The sample the object was last placed at.
    const SplineSample& result() const { return _result; }

    // Called when the follower reaches percent 1 / percent 0 while travelling.
    void SetOnEndReached(std::function<void()> fn) { _onEndReached = std::move(fn); }
    void SetOnBeginningReached(std::function<void()> fn) { _onBeginningReached = std::move(fn); }

    void Start() override;
    void Update() override;

private:
    void StartFromProjection();
    void Apply();

    engine::Ref<SplineComputer> _spline;
    bool _follow = false;
    float _followSpeed = 1.0f;
    SplineDirection _direction = SplineDirection::Forward;
    FollowWrap _wrapMode = FollowWrap::Stop;
    bool _applyRotation = true;

    double _percent = 0;
    bool _needsProjection = false;
    bool _atEnd = false;
    SplineSample _result;
    std::function<void()> _onEndReached, _onBeginningReached;
};

}  // namespace spline
