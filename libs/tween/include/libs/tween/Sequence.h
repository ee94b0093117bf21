#pragma once
// Sequence: a timeline of tweens, intervals and callbacks, played as one tween. Appended items
// run one after another; a joined item starts with the item added just before it; Insert
// places an item at a time. Each move reads its start value when its time comes. Items are
// added before the sequence's first update; it plays once unless looped, on the game clock
// times its own time scale.
#include <functional>

#include "libs/tween/Tween.h"

namespace tween {

class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween t);
    Sequence& Join(Tween t);
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
    Sequence& JoinCallback(std::function<void()> fn);

    // Length of the timeline built so far (one loop).
    float TimelineDuration() const;

private:
    friend class TweenAccess;
    using Tween::Tween;
};

}  // namespace tween
