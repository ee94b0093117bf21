/*
 * Runs a state machine over animation clips and lays the resulting pose onto transforms and bound
 * setters. SetController picks the start state and builds one channel per animated path and
 * property. Tick then advances time, may start one transition, samples each channel, mixed with
 * the previous state during a cross-fade, and hands the value to Apply. Channels remember what
 * they last wrote to a transform, which lets Apply and RemoveOffsets tell the offset from the
 * property's own value. Parameters of all types are stored as floats.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

namespace {
enum class Kind { Position, Euler, Scale, Bound };
Kind KindOf(const std::string& property) {
    if (property == "localPosition") return Kind::Position;
    if (property == "localEulerAngles") return Kind::Euler;
    if (property == "localScale") return Kind::Scale;
    return Kind::Bound;
}
Vector3 Xyz(Vector4 v) { return {v.x, v.y, v.z}; }
Vector4 V4(Vector3 v) { return {v.x, v.y, v.z, 0}; }
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& b) {
    b.Field("_controller", &Animator::_controller, std::string()).Field("_speed", &Animator::_speed, 1.0f);
}

void Animator::Awake() { LoadFromField(); }

void Animator::LoadFromField() {
    // A controller already set from code is kept and the serialized name is ignored.
    if (_controller.empty() || _controllerData) return;
    std::string err;
    auto c = AnimatorController::Load(_controller, &err);
    if (!c) {
        Log::Errorf("Animator on {}: {}", name(), err);
        return;
    }
    SetController(std::move(c));
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // Must come first: the channels cleared below hold the offsets needed to restore the
    // properties.
    RemoveOffsets();
    _controllerData = std::move(controller);
    _params.clear();
    _channels.clear();
    _state = _prevState = -1;
    _time = _prevTime = 0;
    _blend = 1;
    if (!_controllerData || _controllerData->states.empty()) return;
    for (auto& p : _controllerData->parameters) _params[p.name] = p.defaultValue;
    // StateIndex gives -1 for an unknown name, so max falls back to state 0, which an empty
    // default also selects.
    _state = _controllerData->defaultState.empty() ? 0 : std::max(0, StateIndex(_controllerData->defaultState));
    BuildChannels();
}

// Collects the tracks of all states, not just the current one, so a property that one state
// animates goes back to neutral in the others.
void Animator::BuildChannels() {
    for (auto& s : _controllerData->states)
        for (auto& t : s.clip.tracks) {
            bool known = std::any_of(_channels.begin(), _channels.end(),
                                     [&](const Channel& c) { return c.path == t.path && c.property == t.property; });
            if (known) continue;
            Channel c;
            c.path = t.path;
            c.property = t.property;
            // Neutral leaves a transform unchanged: factor 1 for scale, offset 0 for the rest. For
            // a bound property, Sample prefers the neutral given to BindProperty.
            c.neutral = KindOf(t.property) == Kind::Scale ? Vector4{1, 1, 1, 0} : Vector4{};
            _channels.push_back(c);
        }
}

int Animator::StateIndex(const std::string& n) const {
    if (!_controllerData) return -1;
    for (size_t i = 0; i < _controllerData->states.size(); ++i)
        if (_controllerData->states[i].name == n) return static_cast<int>(i);
    return -1;
}

// A trigger stays at 1 until a transition that tests it fires or ResetTrigger clears it, so one
// set during a cross-fade waits for the end of the fade.
void Animator::SetTrigger(const std::string& n) {
    if (auto it = _params.find(n); it != _params.end()) it->second = 1;
}
void Animator::ResetTrigger(const std::string& n) {
    if (auto it = _params.find(n); it != _params.end()) it->second = 0;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (auto it = _params.find(n); it != _params.end()) it->second = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& n) const {
    auto it = _params.find(n);
    return it != _params.end() && it->second != 0;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (auto it = _params.find(n); it != _params.end()) it->second = v;
}
float Animator::GetFloat(const std::string& n) const {
    auto it = _params.find(n);
    return it != _params.end() ? it->second : 0.0f;
}
void Animator::SetInteger(const std::string& n, int v) { SetFloat(n, static_cast<float>(v)); }
int Animator::GetInteger(const std::string& n) const { return static_cast<int>(GetFloat(n)); }
bool Animator::HasParameter(const std::string& n) const { return _params.count(n) != 0; }

const std::string& Animator::currentState() const {
    static const std::string NONE;
    return _state >= 0 ? _controllerData->states[static_cast<size_t>(_state)].name : NONE;
}

// _time is not wrapped for looping clips, so the result grows past 1: 3 seconds in a 2 second clip
// give 1.5. A clip without length counts as finished.
float Animator::normalizedTime() const {
    if (_state < 0) return 0;
    float len = _controllerData->states[static_cast<size_t>(_state)].clip.length;
    return len > 0 ? _time / len : 1.0f;
}

void Animator::Play(const std::string& state) {
    int i = StateIndex(state);
    if (i < 0) return;
    _state = i;
    _time = 0;
    _blend = 1;
    _prevState = -1;
}

void Animator::BindProperty(const std::string& property, Vector4 neutral, std::function<void(const Vector4&)> setter) {
    _bindings[property] = {neutral, std::move(setter)};
}

// All conditions must hold, and an empty list passes, which leaves the decision to the exit time.
// A parameter that does not exist reads as 0.
bool Animator::ConditionsMet(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        float v = GetFloat(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0; break;
            case AnimatorConditionMode::IfNot: ok = v == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

Vector4 Animator::Sample(int state, float time, const Channel& ch) const {
    const AnimationClip& clip = _controllerData->states[static_cast<size_t>(state)].clip;
    for (auto& t : clip.tracks)
        if (t.path == ch.path && t.property == ch.property) return t.Evaluate(clip.ClipTime(time));
    if (KindOf(ch.property) == Kind::Bound)
        if (auto it = _bindings.find(ch.property); it != _bindings.end()) return it->second.neutral;
    return ch.neutral;
}

void Animator::Apply(Channel& ch, Vector4 v) {
    Kind kind = KindOf(ch.property);
    if (kind == Kind::Bound) {
        // Bound channels return here and never set written, which is why RemoveOffsets tests their
        // kind separately.
        if (auto it = _bindings.find(ch.property); it != _bindings.end() && it->second.setter) it->second.setter(v);
        return;
    }
    // A target that was not found is looked up again on the next Apply, so a child added later is
    // still picked up.
    if (!ch.resolved || !ch.target) {
        ch.target = ch.path.empty() ? transform() : transform()->Find(ch.path);
        ch.resolved = true;
        ch.written = false;
        if (!ch.target) return;
    }
    Transform* t = ch.target;
    // The offset goes on top of the property's own value: when someone else (a tween, game code)
    // wrote the property since our last write, their value is the new base.
    switch (kind) {
        case Kind::Position: {
            Vector3 cur = t->localPosition();
            // Example: own y 1 and offset 0.08 were written as 1.08. If 1.08 is still there, the
            // base is 1 again and offsets do not pile up; if a tween has set 2 meanwhile, the base
            // is 2.
            Vector3 base = (ch.written && V4(cur) == ch.lastWritten) ? cur - Xyz(ch.lastOffset) : cur;
            Vector3 next = base + Xyz(v);
            t->SetLocalPosition(next);
            // Read back instead of storing next, so the later comparison uses exactly what the
            // transform returns.
            ch.lastWritten = V4(t->localPosition());
            break;
        }
        case Kind::Euler: {
            Quaternion cur = t->localRotation();
            // The offset was multiplied on the right, so its inverse must be too; quaternion
            // products do not commute.
            Quaternion base = (ch.written && cur == ch.lastWrittenRotation) ? cur * Quaternion::Inverse(Quaternion::Euler(Xyz(ch.lastOffset))) : cur;
            t->SetLocalRotation(base * Quaternion::Euler(Xyz(v)));
            ch.lastWrittenRotation = t->localRotation();
            break;
        }
        case Kind::Scale: {
            Vector3 cur = t->localScale();
            Vector3 base = cur;
            // Divides the last factor out again: 2.2 written with factor 1.1 gives base 2.
            if (ch.written && V4(cur) == ch.lastWritten)
                for (int i = 0; i < 3; ++i) base[i] = ch.lastOffset[i] != 0 ? cur[i] / ch.lastOffset[i] : cur[i];
            t->SetLocalScale(Vector3::Scale(base, Xyz(v)));
            ch.lastWritten = V4(t->localScale());
            break;
        }
        case Kind::Bound: break;
    }
    ch.lastOffset = v;
    ch.written = true;
}

void Animator::RemoveOffsets() {
    for (auto& ch : _channels) {
        if (!ch.written && KindOf(ch.property) != Kind::Bound) continue;
        Vector4 neutral = ch.neutral;
        if (KindOf(ch.property) == Kind::Bound) {
            auto it = _bindings.find(ch.property);
            if (it == _bindings.end()) continue;
            neutral = it->second.neutral;
        }
        // Applying neutral takes the last offset out and adds nothing, so the property's own value
        // remains.
        Apply(ch, neutral);
        // Makes the next Apply take the property as it finds it for its base.
        ch.written = false;
    }
}

void Animator::Tick(float dt) {
    if (!_controllerData || _state < 0) return;
    const auto& states = _controllerData->states;
    // The animator's speed scales clip time and cross-fade alike; a state's own speed scales its
    // clip time alone.
    float step = dt * _speed;
    _time += step * states[static_cast<size_t>(_state)].speed;
    if (_blend < 1) {
        if (_prevState >= 0) _prevTime += step * states[static_cast<size_t>(_prevState)].speed;
        _blend = _blendDuration > 0 ? std::min(1.0f, _blend + step / _blendDuration) : 1.0f;
    }
    // Transitions are not tested during a cross-fade, so no more than two states are ever mixed.
    if (_blend >= 1) {
        const std::string& cur = states[static_cast<size_t>(_state)].name;
        // List order is priority: the first transition that passes wins. A from of "*" matches any
        // state except the target itself, so it cannot restart the state it leads to.
        for (auto& t : _controllerData->transitions) {
            bool from = t.from == cur || (t.from == "*" && t.to != cur);
            if (!from || !ConditionsMet(t)) continue;
            if (t.exitTime >= 0 && normalizedTime() < t.exitTime) continue;
            int to = StateIndex(t.to);
            if (to < 0) continue;
            // A trigger is used up by the transition it fires.
            for (auto& c : t.conditions)
                if (auto* p = _controllerData->FindParameter(c.parameter); p && p->type == AnimatorParameterType::Trigger)
                    ResetTrigger(c.parameter);
            _prevState = _state;
            _prevTime = _time;
            _state = to;
            _time = 0;
            _blendDuration = t.duration;
            // With blend 0 this Tick still shows the old state's pose; a duration of 0 switches to
            // the new state at once.
            _blend = t.duration > 0 ? 0.0f : 1.0f;
            break;
        }
    }
    // Smoothstep weight: a blend of 0.25 gives 0.0625 * 2.5, about 0.156.
    float w = _blend * _blend * (3.0f - 2.0f * _blend);
    for (auto& ch : _channels) {
        Vector4 v = Sample(_state, _time, ch);
        if (_blend < 1 && _prevState >= 0) v = Sample(_prevState, _prevTime, ch) + (v - Sample(_prevState, _prevTime, ch)) * w;
        Apply(ch, v);
    }
}

void Animator::LateUpdate() { Tick(Time::deltaTime()); }

void Animator::OnDisable() { RemoveOffsets(); }

HF_REGISTER_COMPONENT(Animator)

}  // namespace engine
