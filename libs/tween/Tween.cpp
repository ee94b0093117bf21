/*
 * Forwards each call on a tween handle to the slot that holds the tween's state. A handle carries
 * a slot index and a serial, and Find checks both on each call, so a handle whose tween has ended
 * reads as inactive and its setters do nothing. Setters return the handle for chaining. Most only
 * store a value that the manager reads at startup or on its next step; From writes to the target
 * at once, and Kill acts at once.
 */
#include "libs/tween/Tween.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "detail/TweenCore.h"

namespace tween {

using detail::Manager;
using detail::Slot;

namespace {

Slot* Find(uint32_t slot, uint64_t serial) {
    Manager* m = Manager::current();
    return m ? m->Get(slot, serial) : nullptr;
}

}  // namespace

bool Tween::IsActive() const { return Find(_slot, _serial) != nullptr; }

bool Tween::IsPlaying() const {
    Slot* s = Find(_slot, _serial);
    return s && s->playing;
}

bool Tween::IsStarted() const {
    Slot* s = Find(_slot, _serial);
    return s && s->started;
}

Tween& Tween::SetEase(Ease ease) {
    if (Slot* s = Find(_slot, _serial)) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once started: the delay is counted down before startup and is not looked at again by
    // the step.
    if (Slot* s = Find(_slot, _serial); s && !s->started) {
        s->delay = std::max(0.0f, seconds);
        s->delayLeft = s->delay;
        s->delayDone = false;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Slot* s = Find(_slot, _serial)) {
        // Any negative count means endless and is stored as -1; 0 becomes 1, so a tween plays at
        // least once.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Call this before From, which reads the flag at once; afterwards startup keeps the endpoints
    // From has set.
    if (Slot* s = Find(_slot, _serial); s && !s->started) s->relative = relative;
    return *this;
}

Tween& Tween::From() {
    // With no start given, the tween's end value becomes its start and the current value its end.
    if (Slot* s = Find(_slot, _serial)) Manager::current()->ApplyFrom(*s, nullptr);
    return *this;
}

Tween& Tween::From(float start) {
    if (Slot* s = Find(_slot, _serial)) {
        auto v = detail::Pack(start);
        Manager::current()->ApplyFrom(*s, &v);
    }
    return *this;
}

Tween& Tween::From(engine::Vector3 start) {
    if (Slot* s = Find(_slot, _serial)) {
        auto v = detail::Pack(start);
        Manager::current()->ApplyFrom(*s, &v);
    }
    return *this;
}

Tween& Tween::From(engine::Quaternion start) {
    if (Slot* s = Find(_slot, _serial)) {
        auto v = detail::Pack(start);
        Manager::current()->ApplyFrom(*s, &v);
    }
    return *this;
}

Tween& Tween::From(engine::Color start) {
    if (Slot* s = Find(_slot, _serial)) {
        auto v = detail::Pack(start);
        Manager::current()->ApplyFrom(*s, &v);
    }
    return *this;
}

Tween& Tween::SetLink(engine::GameObject* owner) {
    if (Slot* s = Find(_slot, _serial)) {
        s->C().link = owner;
        s->hasLink = true;  // a null owner counts as already gone
    }
    return *this;
}

// A null component is passed on as a null owner, so the tween ends at its next step instead of
// running unlinked.
Tween& Tween::SetLink(engine::Component* owner) { return SetLink(owner ? owner->gameObject() : nullptr); }

Tween& Tween::SetUpdate(bool unscaled) {
    if (Slot* s = Find(_slot, _serial)) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    // Zero holds the tween in place; a negative scale would run its clock backwards, so it is
    // clamped.
    if (Slot* s = Find(_slot, _serial)) s->timeScale = std::max(0.0f, scale);
    return *this;
}

float Tween::timeScale() const {
    Slot* s = Find(_slot, _serial);
    return s ? s->timeScale : 1.0f;
}

Tween& Tween::SetId(int id) {
    if (Slot* s = Find(_slot, _serial)) {
        s->id = id;
        s->hasId = true;
    }
    return *this;
}

Tween& Tween::SetTarget(engine::Object* target) {
    // Built-in properties cast their target to a Transform, so only custom tweens may change it.
    // Null here removes the target check.
    if (Slot* s = Find(_slot, _serial); s && s->prop == detail::Prop::Custom) {
        s->target = target;
        s->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (Slot* s = Find(_slot, _serial)) s->C().onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (Slot* s = Find(_slot, _serial)) s->C().onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Slot* s = Find(_slot, _serial)) s->C().onComplete = std::move(fn);
    return *this;
}

Tween& Tween::Pause() {
    if (Slot* s = Find(_slot, _serial)) s->playing = false;
    return *this;
}

Tween& Tween::Play() {
    if (Slot* s = Find(_slot, _serial)) s->playing = true;
    return *this;
}

void Tween::Kill(bool complete) {
    // Manager::Kill takes a bare slot index, so the serial has to be checked first.
    if (Find(_slot, _serial)) Manager::current()->Kill(_slot, complete);
}

float Tween::Duration() const {
    Slot* s = Find(_slot, _serial);
    return s ? s->duration : 0.0f;
}

float Tween::Elapsed() const {
    Slot* s = Find(_slot, _serial);
    // Time within the current loop, without the delay; each wrap subtracts one duration.
    return s ? s->position : 0.0f;
}

int Tween::CompletedLoops() const {
    Slot* s = Find(_slot, _serial);
    return s ? s->completedLoops : 0;
}

}  // namespace tween
