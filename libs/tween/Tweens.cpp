/*
 * Builds tweens: each factory takes a slot from the manager, fills in what to animate and the end
 * value, and returns a handle made of the slot index and its serial. The start value is mostly not
 * read here but when the tween starts, after its delay, so a tween sets out from wherever its
 * target is by then. Transform tweens go through Make, getter and setter tweens through Custom.
 * Without a running manager the factories log an error and return an empty handle, on which
 * further calls do nothing. The kill functions at the end select slots by a predicate and return
 * how many they ended.
 */
#include "libs/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "detail/TweenCore.h"

namespace tween {

using detail::Kind;
using detail::Manager;
using detail::Pack;
using detail::Prop;
using detail::Slot;
using detail::V4;

namespace {

// Used by the factories, where a missing manager is worth an error; the kill and count functions
// ask current() themselves and quietly return 0.
Manager* Need() {
    Manager* m = Manager::current();
    if (!m) HF_LOG_ERROR("tween: no runtime is running; the tween is not made");
    return m;
}

Tween Make(Prop prop, Kind kind, engine::Object* target, V4 end, float duration) {
    Manager* m = Need();
    if (!m) return {};
    uint32_t idx = m->Create(prop, kind, duration);
    Slot& s = m->At(idx);
    s.target = target;
    s.hasTarget = true;  // a null target counts as gone: the tween ends at its first update
    // Kept apart from the slot's end, since startup may still add the start value to it for a
    // relative tween.
    s.given = end;
    return TweenAccess::Make(idx, s.serial);
}

Tween TransformTween(Prop prop, Kind kind, Transform* t, V4 end, float duration, uint8_t axis = 0) {
    Tween tw = Make(prop, kind, t, end, duration);
    // Make returns an empty handle when there is no manager, so the slot is looked up only for an
    // active tween.
    if (Manager* m = Manager::current(); m && tw.IsActive()) m->At(TweenAccess::SlotOf(tw)).axis = axis;
    return tw;
}

template <class T>
Tween Custom(Kind kind, bool targeted, engine::Object* target, std::function<T()> get, std::function<void(T)> set,
             T end, float duration) {
    Manager* m = Need();
    if (!m) return {};
    uint32_t idx = m->Create(Prop::Custom, kind, duration);
    Slot& s = m->At(idx);
    // An untargeted tween leaves hasTarget false, so it is not ended by an object going away and
    // Kill(target) does not find it.
    if (targeted) {
        s.target = target;
        s.hasTarget = true;  // a holder that is missing counts as gone
    }
    s.given = Pack(end);
    // C() lends the slot its cold part, which the setter below then reaches through s.cold
    // directly; keep this line first.
    s.C().get.template emplace<std::function<T()>>(std::move(get));
    if constexpr (std::is_same_v<T, float>) s.setFloat = std::move(set);  // called directly, once per step
    else s.cold->set.template emplace<std::function<void(T)>>(std::move(set));
    return TweenAccess::Make(idx, s.serial);
}

}  // namespace

Tween Move(Transform* t, Vector3 end, float duration) {
    return TransformTween(Prop::Position, Kind::Vector3, t, Pack(end), duration);
}
Tween MoveLocal(Transform* t, Vector3 end, float duration) {
    return TransformTween(Prop::LocalPosition, Kind::Vector3, t, Pack(end), duration);
}
Tween Rotate(Transform* t, Quaternion end, float duration) {
    return TransformTween(Prop::Rotation, Kind::Quaternion, t, Pack(end), duration);
}
// The angles become one rotation, so whole turns are lost: 370 degrees about an axis ends like 10.
Tween Rotate(Transform* t, Vector3 endEuler, float duration) { return Rotate(t, Quaternion::Euler(endEuler), duration); }
Tween RotateLocal(Transform* t, Quaternion end, float duration) {
    return TransformTween(Prop::LocalRotation, Kind::Quaternion, t, Pack(end), duration);
}
Tween RotateLocalEuler(Transform* t, Vector3 endEuler, float duration) {
    // Interpolates the three angles separately, where RotateLocal turns along a single arc.
    // Startup moves each end angle to within 180 degrees of its start.
    return TransformTween(Prop::LocalEuler, Kind::Vector3, t, Pack(endEuler), duration);
}
Tween Scale(Transform* t, Vector3 end, float duration) {
    return TransformTween(Prop::LocalScale, Kind::Vector3, t, Pack(end), duration);
}
Tween Scale(Transform* t, float uniformEnd, float duration) {
    return Scale(t, Vector3{uniformEnd, uniformEnd, uniformEnd}, duration);
}
Tween ScaleX(Transform* t, float end, float duration) {
    // The last argument is the axis, 0 for x, 1 for y and 2 for z. Each write leaves the other two
    // axes alone, so tweens on different axes can run together.
    return TransformTween(Prop::ScaleAxis, Kind::Float, t, Pack(end), duration, 0);
}
Tween ScaleY(Transform* t, float end, float duration) {
    return TransformTween(Prop::ScaleAxis, Kind::Float, t, Pack(end), duration, 1);
}
Tween ScaleZ(Transform* t, float end, float duration) {
    return TransformTween(Prop::ScaleAxis, Kind::Float, t, Pack(end), duration, 2);
}

Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathOptions options) {
    // The last waypoint serves as the end value, but the position comes from the curve, which
    // startup builds from the current position and the waypoints.
    Tween tw = Make(Prop::Path, Kind::Vector3, t, waypoints.empty() ? V4{} : Pack(waypoints.back()), duration);
    if (Manager* m = Manager::current(); m && tw.IsActive()) {
        Slot& s = m->At(TweenAccess::SlotOf(tw));
        s.C().waypoints.assign(waypoints.begin(), waypoints.end());
        s.cold->path = options;
    }
    return tw;
}

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    // No object is tied to the tween, so whatever the two functions capture must live until it
    // ends, or SetLink or SetTarget must name an owner.
    return Custom<float>(Kind::Float, false, nullptr, std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration) {
    return Custom<Vector3>(Kind::Vector3, false, nullptr, std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration) {
    return Custom<Quaternion>(Kind::Quaternion, false, nullptr, std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return Custom<Color>(Kind::Color, false, nullptr, std::move(get), std::move(set), end, duration);
}

Tween Float(float start, float end, float duration, std::function<void(float)> set) {
    Manager* m = Need();
    if (!m) return {};
    uint32_t idx = m->Create(Prop::Virtual, Kind::Float, duration);
    Slot& s = m->At(idx);
    // Both ends are filled in now because startup skips virtual tweens: there is no getter to read
    // a start from.
    s.start = Pack(start);
    s.end = s.given = Pack(end);
    s.setFloat = std::move(set);
    return TweenAccess::Make(idx, s.serial);
}

namespace detail {
Tween HolderTween(engine::Object* target, std::function<float()> get, std::function<void(float)> set, float end,
                  float duration) {
    // Targeted, unlike To: the tween ends when the holder goes away, and Kill(holder) finds it.
    return Custom<float>(Kind::Float, true, target, std::move(get), std::move(set), end, duration);
}
Tween HolderTween(engine::Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                  float duration) {
    return Custom<Color>(Kind::Color, true, target, std::move(get), std::move(set), end, duration);
}
}  // namespace detail

Sequence NewSequence() {
    Manager* m = Need();
    if (!m) return {};
    // Starts with no length; each item added stretches the duration to its own end.
    uint32_t idx = m->Create(Prop::Sequence, Kind::Float, 0);
    Slot& s = m->At(idx);
    s.ease = Ease::Linear;  // a sequence's clock is linear; its items carry the eases
    s.C();
    return TweenAccess::MakeSequence(idx, s.serial);
}

int Kill(const engine::Object* target, bool complete) {
    Manager* m = Manager::current();
    // Null matches nothing, although a tween made with a null target has hasTarget set.
    if (!m || !target) return 0;
    return m->KillWhere([target](const Slot& s) { return s.hasTarget && s.target.get() == target; }, complete);
}

int KillId(int id, bool complete) {
    Manager* m = Manager::current();
    if (!m) return 0;
    // The flag is tested as well, since 0 is a valid id and also the value of a slot without one.
    return m->KillWhere([id](const Slot& s) { return s.hasId && s.id == id; }, complete);
}

int KillAll(bool complete) {
    Manager* m = Manager::current();
    if (!m) return 0;
    // Items inside a sequence are skipped: ending the sequence releases them, and they are not
    // counted on their own.
    return m->KillWhere([](const Slot& s) { return !s.nested; }, complete);
}

int ActiveCount() {
    Manager* m = Manager::current();
    return m ? m->ActiveCount() : 0;
}

}  // namespace tween
