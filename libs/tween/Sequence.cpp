/*
 * Builds a timeline by placing tweens, gaps and callbacks at times on a sequence held in the
 * Manager. A Sequence keeps only a slot and a serial; each call looks the slot up again and does
 * nothing when it is gone, so chained calls stay valid on a dead handle.
 */
#include "libs/tween/Sequence.h"

#include "detail/TweenCore.h"

namespace tween {

using detail::Manager;
using detail::Slot;

namespace {

// Null when there is no manager, when the serial no longer matches, or when the slot holds
// something other than a sequence.
Slot* FindSeq(uint32_t slot, uint64_t serial) {
    Manager* m = Manager::current();
    Slot* s = m ? m->Get(slot, serial) : nullptr;
    return s && s->prop == detail::Prop::Sequence ? s : nullptr;
}

}  // namespace

Sequence& Sequence::Append(Tween t) {
    if (Slot* s = FindSeq(_slot, _serial))
        Manager::current()->AddItem(_slot, s->duration, TweenAccess::SlotOf(t), TweenAccess::SerialOf(t), nullptr, true);
    return *this;
}

// Starts at lastStart, not at the end of the timeline as Append does.
Sequence& Sequence::Join(Tween t) {
    if (Slot* s = FindSeq(_slot, _serial))
        Manager::current()->AddItem(_slot, s->C().lastStart, TweenAccess::SlotOf(t), TweenAccess::SerialOf(t), nullptr, false);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
    if (FindSeq(_slot, _serial))
        Manager::current()->AddItem(_slot, std::max(0.0f, atSeconds), TweenAccess::SlotOf(t), TweenAccess::SerialOf(t),
                                    nullptr, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Slot* s = FindSeq(_slot, _serial); s && !s->started) {
        // The gap counts as the latest item: after 2 seconds, an interval of 1 leaves lastStart at
        // 2 and duration at 3, so a Join starts at 2 and an Append at 3. A negative interval adds
        // nothing.
        s->C().lastStart = s->duration;
        s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Callbacks pass slot and serial 0 in place of a tween; an empty function is ignored.
    if (Slot* s = FindSeq(_slot, _serial); s && fn) Manager::current()->AddItem(_slot, s->duration, 0, 0, std::move(fn), true);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (FindSeq(_slot, _serial) && fn) Manager::current()->AddItem(_slot, std::max(0.0f, atSeconds), 0, 0, std::move(fn), false);
    return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> fn) {
    if (Slot* s = FindSeq(_slot, _serial); s && fn) Manager::current()->AddItem(_slot, s->C().lastStart, 0, 0, std::move(fn), false);
    return *this;
}

float Sequence::TimelineDuration() const {
    Slot* s = FindSeq(_slot, _serial);
    return s ? s->duration : 0.0f;
}

}  // namespace tween
