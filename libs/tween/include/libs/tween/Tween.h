#pragma once
// Tween: a handle to one running animation (a tween or a sequence). Handles are cheap to copy;
// every call on a handle whose tween has ended does nothing. Tweens advance in the frame's
// tween phase on game time (or unscaled time), start on their first update and end at
// completion, Kill, or when the object they are linked to is destroyed (without callbacks).
#include <cstdint>
#include <functional>

#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "libs/tween/Ease.h"

namespace engine {
class Object;
class GameObject;
class Component;
}  // namespace engine

namespace tween {

enum class LoopType { Restart, Yoyo, Incremental };

class Tween {
public:
    Tween() = default;

    // True until the tween completes or is killed.
    bool IsActive() const;
    bool IsPlaying() const;
    // True once the tween has run its first update (its start values are read).
    bool IsStarted() const;

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts; the start value is read when the delay has passed.
    Tween& SetDelay(float seconds);
    // `loops` plays in all; -1 loops forever. Yoyo plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value counts from the start value (end = start + given).
    Tween& SetRelative(bool relative = true);
    // Sets the target to the given end value now and animates back to the current value.
    Tween& From();
    Tween& From(float start);
    Tween& From(engine::Vector3 start);
    Tween& From(engine::Quaternion start);
    Tween& From(engine::Color start);
    // Dies with `owner` (destroyed or marked for destruction), without further callbacks.
    Tween& SetLink(engine::GameObject* owner);
    Tween& SetLink(engine::Component* owner);
    // Unscaled time instead of game time.
    Tween& SetUpdate(bool unscaled);
    // Multiplies the time this tween advances by; may change while it runs.
    Tween& SetTimeScale(float scale);
    float timeScale() const;
    // Tag for KillId; the target for Kill(target) of custom tweens.
    Tween& SetId(int id);
    Tween& SetTarget(engine::Object* target);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    Tween& Pause();
    Tween& Play();
    // Stops where it is; with complete=true jumps to the end and runs OnComplete first.
    void Kill(bool complete = false);

    // One loop's length without delay, and the time played of the current loop.
    float Duration() const;
    float Elapsed() const;
    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class TweenAccess;
    Tween(uint32_t slot, uint64_t serial) : _slot(slot), _serial(serial) {}
    uint32_t _slot = 0;
    uint64_t _serial = 0;
};

}  // namespace tween
