/*
 * Runs the tweens: a manager keeps their state in a pool of slots and steps the active ones once
 * per frame. Create hands out a slot; Update calls Advance, which counts down the delay, calls
 * Startup to fix the endpoints, then renders the eased value and handles loops and callbacks. A
 * sequence is itself a slot whose items are other slots marked nested; Update skips those, and the
 * sequence places them by time through NestedGoto. User callbacks and setters may kill the very
 * tween that is running, so the code checks the serial again after calling them. Released slots
 * and their cold parts become reusable only at the end of an update.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "libs/tween/TweenSettings.h"
#include "detail/EaseCurves.h"
#include "detail/PathCurve.h"
#include "detail/TweenCore.h"

namespace tween::detail {

using engine::Mathf;

namespace {

// Sums of frame steps land a hair short of round times; within this a time counts as reached.
constexpr float TIME_EPS = 1e-5f;

// Serials only rise, process-wide, so a handle from an earlier runtime never matches a slot.
uint64_t g_nextSerial = 1;

// Runs during static initialisation, so including the library is enough to have each runtime step
// its tweens in the Tweens phase.
const bool g_installed = [] {
    engine::Runtime::RegisterModule("tween", [](engine::Runtime& rt) {
        Manager& m = rt.Service<Manager>();
        rt.AddHook(engine::FramePhase::Tweens, [&m] { m.Update(); });
    });
    return true;
}();


// Not clamped, so an ease that overshoots carries through: from 0 to 10 at t = 1.1 gives 11.
V4 Lerp(const V4& a, const V4& b, float t) {
    V4 r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return r;
}
V4 Add(const V4& a, const V4& b) {
    V4 r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + b.v[i];
    return r;
}

// An object counts as gone as soon as its destruction has begun, not only once the pointer reads
// null.
bool IsGone(const engine::Object* o) { return !o || o->IsDestroying(); }

}  // namespace

Manager::Manager() {
    int n = std::max(0, Settings().initialCapacity);
    _free.reserve(static_cast<size_t>(n));
    _freeLater.reserve(static_cast<size_t>(n));
    _active.reserve(static_cast<size_t>(n));
    _pending.reserve(static_cast<size_t>(n));
    while (_count < static_cast<uint32_t>(n)) Grow();
    // Pushed from high to low, since slots are taken from the back: the first tween gets slot 0.
    for (int i = n - 1; i >= 0; --i) _free.push_back(static_cast<uint32_t>(i));
}

// One more slot; a new chunk when the last is full.
uint32_t Manager::Grow() {
    // True when the count is a multiple of CHUNK, which must be a power of two for this mask.
    // Chunks do not move as the pool grows, so a Slot reference stays valid while a callback
    // creates tweens.
    if ((_count & (CHUNK - 1)) == 0) {
        _chunks.push_back(std::make_unique<Slot[]>(CHUNK));
    }
    return _count++;
}

Manager::~Manager() = default;

Manager* Manager::current() { return engine::Runtime::Get().FindService<Manager>(); }

// Takes a free slot or grows the pool, and gives it a new serial so older handles no longer match.
// A tween made during an update waits in _pending and takes its first step in the next frame. The
// target, setter and cold part need no reset here: Release and the end of Update have already
// cleared them.
uint32_t Manager::Create(Prop prop, Kind kind, float duration) {
    uint32_t idx;
    if (!_free.empty()) {
        idx = _free.back();
        _free.pop_back();
    } else {
        idx = Grow();
    }
    Slot& s = At(idx);
    // Reset field by field: the vectors keep their capacity for the next tween in this slot.
    s.serial = g_nextSerial++;
    s.alive = true;
    s.playing = true;
    s.started = s.delayDone = s.nested = s.from = s.relative = s.unscaled = false;
    s.hasTarget = s.hasLink = s.hasId = false;
    s.prop = prop;
    s.kind = kind;
    s.axis = 0;
    s.ease = Ease::Unset;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.completedLoops = 0;
    s.id = 0;
    s.duration = std::max(0.0f, duration);
    s.delay = s.delayLeft = s.position = 0;
    s.timeScale = 1;
    s.start = s.end = s.given = V4{};
    (_updating ? _pending : _active).push_back(idx);
    return idx;
}

// Lends the slot a block for rarely used state such as callbacks, items and path data. The slot
// keeps it until the update after its release.
Cold& Manager::LendCold(Slot& s) {
    if (_coldFree.empty()) {
        _coldChunks.push_back(std::make_unique<Cold[]>(COLD_CHUNK));
        // Room for each block that exists, so handing them back in Update does not allocate.
        _coldFree.reserve(_coldChunks.size() * COLD_CHUNK);
        for (uint32_t i = COLD_CHUNK; i-- > 0;) _coldFree.push_back(&_coldChunks.back()[i]);
    }
    s.cold = _coldFree.back();
    _coldFree.pop_back();
    return *s.cold;
}

Slot* Manager::Get(uint32_t slot, uint64_t serial) {
    if (!Alive(slot, serial)) return nullptr;
    return &At(slot);
}

bool Manager::Gone(const Slot& s) const {
    // hasLink is set only after SetLink has borrowed a cold part, so cold can be read here without
    // a check.
    if (s.hasLink && IsGone(s.cold->link.get())) return true;
    if (s.hasTarget && IsGone(s.target.get())) return true;
    return false;
}

// The time an item takes up in a sequence. A delay of 0.5 and 3 loops of 2 give 6.5; an endless
// tween counts as one loop.
float Manager::FullDuration(const Slot& s) const {
    int loops = s.loops < 0 ? 1 : std::max(1, s.loops);
    return s.delay + s.duration * static_cast<float>(loops);
}

// Counts paused tweens and sequence items too, by walking the whole pool.
int Manager::ActiveCount() const {
    int n = 0;
    for (uint32_t i = 0; i < _count; ++i) n += At(i).alive ? 1 : 0;
    return n;
}

// Ends a tween without calling onComplete; callers that want it move it out first. Drops the
// target and the callbacks, and releases the items of a sequence with it. A second call on the
// same slot does nothing.
void Manager::Release(uint32_t idx) {
    Slot& s = At(idx);
    if (!s.alive) return;
    s.alive = false;
    s.target.reset();
    s.setFloat = nullptr;
    if (Cold* c = s.cold) {
        for (auto& item : c->items)
            if (!item.isCallback && Alive(item.slot, item.serial)) Release(item.slot);
        c->items.clear();
        c->link.reset();
        c->get = std::monostate{};
        c->set = std::monostate{};
        c->onStart = c->onUpdate = c->onComplete = nullptr;
    }
    // Reused only after the next update has dropped it from the active list.
    _freeLater.push_back(idx);
}

// Runs one of the tween's callbacks. Returns false if the tween died during it, in which case the
// caller must stop; having no callback counts as success.
bool Manager::Call(uint32_t idx, std::function<void()> Cold::*member) {
    Slot& s = At(idx);
    Cold* c = s.cold;
    if (!c || !(c->*member)) return true;
    const uint64_t serial = s.serial;
    // Moved out while it runs: the callback may kill its own tween, which clears the member.
    auto fn = std::move(c->*member);
    // A moved-from function has no defined content; emptied, it shows afterwards whether the
    // callback has set a new one.
    c->*member = nullptr;
    fn();
    if (!Alive(idx, serial)) return false;
    // Put back for the next call, unless the callback installed a replacement, which is kept.
    if (!(c->*member)) c->*member = std::move(fn);
    return true;
}

// Only transform properties reach the cast; a custom tween's target may be any object.
static engine::Transform* TransformOf(Slot& s) { return static_cast<engine::Transform*>(s.target.get()); }

// Gives the property's current value packed into four floats. Callers check Gone first, because
// the transform cases use the target without a null test.
V4 Manager::Read(Slot& s) {
    auto t = [&s] { return TransformOf(s); };
    switch (s.prop) {
        case Prop::Custom:
            if (!s.cold) return {};
            return std::visit(
                [](const auto& get) -> V4 {
                    // With no getter set, the value reads as zero.
                    if constexpr (std::is_same_v<std::decay_t<decltype(get)>, std::monostate>) return {};
                    else return get ? Pack(get()) : V4{};
                },
                s.cold->get);
        case Prop::Virtual: return s.start;
        case Prop::Position: case Prop::Path: return Pack(t()->position());
        case Prop::LocalPosition: return Pack(t()->localPosition());
        case Prop::Rotation: return Pack(t()->rotation());
        case Prop::LocalRotation: return Pack(t()->localRotation());
        case Prop::LocalEuler: return Pack(t()->localEulerAngles());
        case Prop::LocalScale: return Pack(t()->localScale());
        case Prop::ScaleAxis: {
            Vector3 sc = t()->localScale();
            return {{s.axis == 0 ? sc.x : s.axis == 1 ? sc.y : sc.z, 0, 0, 0}};
        }
        case Prop::Sequence: return {};
    }
    return {};
}

void Manager::Write(Slot& s, const V4& v) {
    auto t = [&s] { return TransformOf(s); };
    switch (s.prop) {
        case Prop::Custom: case Prop::Virtual:
            // Float setters sit in the slot itself; the other types are in the cold part, where
            // the setter's argument type decides how the four floats are unpacked.
            if (s.setFloat) s.setFloat(v.v[0]);
            else if (s.cold)
                std::visit(
                    [&v](const auto& set) {
                        using F = std::decay_t<decltype(set)>;
                        if constexpr (!std::is_same_v<F, std::monostate>)
                            if (set) set(Unpack<typename SetterArg<F>::type>(v));
                    },
                    s.cold->set);
            break;
        case Prop::Position: case Prop::Path: t()->SetPosition(Unpack<Vector3>(v)); break;
        case Prop::LocalPosition: t()->SetLocalPosition(Unpack<Vector3>(v)); break;
        case Prop::Rotation: t()->SetRotation(Unpack<Quaternion>(v)); break;
        case Prop::LocalRotation: t()->SetLocalRotation(Unpack<Quaternion>(v)); break;
        case Prop::LocalEuler: t()->SetLocalEulerAngles(Unpack<Vector3>(v)); break;
        case Prop::LocalScale: t()->SetLocalScale(Unpack<Vector3>(v)); break;
        case Prop::ScaleAxis: {
            // The scale is read afresh on each write, so changes made to the other two axes
            // meanwhile are kept.
            Vector3 sc = t()->localScale();
            (s.axis == 0 ? sc.x : s.axis == 1 ? sc.y : sc.z) = v.v[0];
            t()->SetLocalScale(sc);
            break;
        }
        case Prop::Sequence: break;
    }
}

// Shortest way per axis: the end moves to within 180 degrees of the start.
static V4 ShortestEuler(const V4& start, const V4& end) {
    V4 r = end;
    // From 350 to 10 the difference is 20, so the end becomes 370 and the angle does not swing
    // back through 180.
    for (int i = 0; i < 3; ++i) r.v[i] = start.v[i] + Mathf::DeltaAngle(start.v[i], end.v[i]);
    return r;
}

// Rotations combine by multiplication; adding their components would not give a rotation.
static V4 Relative(const Slot& s, const V4& base, const V4& by) {
    if (s.kind == Kind::Quaternion) return Pack(Unpack<Quaternion>(base) * Unpack<Quaternion>(by));
    return Add(base, by);
}

// Turns the tween round so that it ends at the value the property has now. With the property at 5
// and an end of 10, From() runs 10 to 5 and From(0) runs 0 to 5. A null start means the given end
// value is used.
void Manager::ApplyFrom(Slot& s, const V4* start) {
    if (s.prop == Prop::Sequence || s.prop == Prop::Path || s.prop == Prop::Virtual) {
        HF_LOG_WARNING("tween: From() does not apply to this kind of tween; ignored");
        return;
    }
    if (s.started) {
        HF_LOG_WARNING("tween: From() after the tween has started; ignored");
        return;
    }
    if (Gone(s)) return;
    V4 current = Read(s);
    V4 from = start ? *start : s.given;
    // A relative start is an offset from the current value, so this needs the value read above.
    if (s.relative) from = Relative(s, current, from);
    s.start = from;
    s.end = s.prop == Prop::LocalEuler ? ShortestEuler(from, current) : current;
    // Tells Startup to leave both endpoints alone.
    s.from = true;
    // Written at once, so the object already stands at its start while a delay runs.
    Write(s, from);
}

// Runs once, before the first render, and fixes the endpoints from the value the property has at
// that moment. Setting started first closes the tween to From, SetDelay and new sequence items.
bool Manager::Startup(uint32_t idx) {
    Slot& s = At(idx);
    s.started = true;
    if (s.prop == Prop::Sequence) {
        // Timeline order: by start time, insertion order among equals (insertion sort: no allocation).
        auto& items = s.C().items;
        for (size_t i = 1; i < items.size(); ++i)
            for (size_t j = i; j > 0 && items[j - 1].start > items[j].start; --j) std::swap(items[j - 1], items[j]);
        s.cold->seqPos = 0;
        return true;
    }
    if (s.prop == Prop::Virtual || s.from) return true;
    s.start = Read(s);
    s.end = s.relative ? Relative(s, s.start, s.given) : s.given;
    // Comes after the relative offset, because it compares the final end with the start.
    if (s.prop == Prop::LocalEuler) s.end = ShortestEuler(s.start, s.end);
    if (s.prop == Prop::Path) {
        Cold& c = s.C();
        c.points.clear();
        // The curve begins where the object is now, so the first segment leads to the first
        // waypoint.
        c.points.push_back(Unpack<Vector3>(s.start));
        // Relative waypoints are all offsets from the start, not from the waypoint before.
        for (auto& w : c.waypoints) c.points.push_back(s.relative ? w + Unpack<Vector3>(s.start) : w);
        int res = c.path.resolution > 0 ? c.path.resolution : std::max(1, Settings().pathResolution);
        BuildLengths(c.points, res, c.lengths);
    }
    return true;
}

// A float handed to its setter is most tweens: written here, without the switches of RenderAny.
inline void Manager::RenderValue(Slot& s, float e) {
    // A start of 2 and an end of 6 at e = 0.5 hand the setter 4.
    if (s.setFloat) s.setFloat(s.start.v[0] + (s.end.v[0] - s.start.v[0]) * e);
    else RenderAny(s, e);
}

void Manager::RenderAny(Slot& s, float e) {
    switch (s.prop) {
        case Prop::Path: {
            Cold& c = s.C();
            // Has to match the resolution Startup built the length table with.
            int res = c.path.resolution > 0 ? c.path.resolution : std::max(1, Settings().pathResolution);
            // Goes by distance along the curve, so unevenly spaced waypoints do not change the
            // speed; only the ease does.
            Vector3 p = PointAtDistance(c.points, c.lengths, res, e * TotalLength(c.lengths));
            engine::Transform* t = TransformOf(s);
            if (c.path.orientToPath) {
                Vector3 dir = TangentAtDistance(c.points, c.lengths, res, e * TotalLength(c.lengths));
                // A tangent of almost no length has no direction to face, so the rotation stays as
                // it is.
                if (dir.sqrMagnitude() > 1e-12f) t->SetPositionAndRotation(p, Quaternion::LookRotation(dir));
                else t->SetPosition(p);
            } else {
                t->SetPosition(p);
            }
            return;
        }
        case Prop::Rotation: case Prop::LocalRotation:
            Write(s, Pack(Quaternion::SlerpUnclamped(Unpack<Quaternion>(s.start), Unpack<Quaternion>(s.end), e)));
            return;
        default:
            // Custom rotation tweens come through here and need the same slerp as the transform
            // ones.
            if (s.kind == Kind::Quaternion)
                Write(s, Pack(Quaternion::SlerpUnclamped(Unpack<Quaternion>(s.start), Unpack<Quaternion>(s.end), e)));
            else
                Write(s, Lerp(s.start, s.end, e));
            return;
    }
}

// Shows the tween at a time within its current loop. On odd Yoyo loops the progress is flipped
// before easing, so the way back retraces the same curve: 0.5 into a backward loop of 2 gives 1 -
// 0.25 = 0.75. Returns false only when a sequence has died.
inline bool Manager::Render(uint32_t idx, float loopPos) {
    Slot& s = At(idx);
    bool backwards = s.loopType == LoopType::Yoyo && (s.completedLoops % 2) == 1;
    if (s.prop == Prop::Sequence) return SeqGoto(idx, backwards ? s.duration - loopPos : loopPos);
    // A zero-length tween goes straight to its end value, which also avoids dividing by zero.
    float n = s.duration > 0 ? Mathf::Clamp01(loopPos / s.duration) : 1.0f;
    if (backwards) n = 1 - n;
    RenderValue(s, EaseAt(s.ease, n));
    return true;
}

void Manager::Advance(uint32_t idx, float dt) {
    Slot& s = At(idx);
    const uint64_t serial = s.serial;
    // Checked before anything touches the target. The tween ends without onComplete.
    if ((s.hasLink || s.hasTarget) && Gone(s)) {
        Release(idx);
        return;
    }
    float t = dt * s.timeScale;
    if (!s.delayDone) {
        s.delayLeft -= t;
        if (s.delayLeft > TIME_EPS) return;
        // The time left over after the delay goes into the first loop: 0.01 of delay left and a
        // step of 0.016 start the tween at 0.006.
        t = -s.delayLeft;
        s.delayLeft = 0;
        s.delayDone = true;
    }
    if (!s.started) {
        // Only now, after the delay, is the start value read, so changes made during the delay
        // count.
        Startup(idx);
        if (!Call(idx, &Cold::onStart)) return;
    }
    s.position += t;
    // One turn per loop reached. An endless tween of length 0.1 and a step of 0.25 renders its end
    // twice and then 0.05, so no loop end is skipped on a slow frame.
    for (;;) {
        bool atEnd = s.position + TIME_EPS >= s.duration;
        // The setter may have killed this tween, so the serial is checked before the slot is used
        // again.
        if (!Render(idx, atEnd ? s.duration : s.position) || !Alive(idx, serial)) return;
        if (s.cold && s.cold->onUpdate && !Call(idx, &Cold::onUpdate)) return;
        if (!atEnd) return;
        ++s.completedLoops;
        if (s.loops >= 0 && s.completedLoops >= std::max(1, s.loops)) {
            std::function<void()> done;
            // Taken out before Release clears it and run afterwards, so the callback sees an ended
            // tween.
            if (s.cold) done = std::move(s.cold->onComplete);
            Release(idx);
            if (done) done();
            return;
        }
        s.position -= s.duration;
        // Each loop carries on where the last one ended: 0 to 10 is followed by 10 to 20.
        // Rotations and sequences repeat the same range instead.
        if (s.loopType == LoopType::Incremental && s.kind != Kind::Quaternion && s.prop != Prop::Sequence) {
            V4 delta = s.end;
            for (int i = 0; i < 4; ++i) delta.v[i] -= s.start.v[i];
            s.start = s.end;
            s.end = Add(s.end, delta);
        }
        if (s.prop == Prop::Sequence) SeqResetPass(idx);
        // A zero-length loop would spin forever in one frame.
        if (s.duration <= 0) {
            s.position = 0;
            return;
        }
    }
}

// Prepares the items for the next pass of a sequence. Clearing done lets callbacks fire again on
// each forward pass; backward passes do not run them.
void Manager::SeqResetPass(uint32_t idx) {
    Slot& s = At(idx);
    bool backwards = s.loopType == LoopType::Yoyo && (s.completedLoops % 2) == 1;
    if (backwards) return;  // plays back from the end; items stay as they are
    if (s.loopType != LoopType::Yoyo) SeqBackward(idx, 0);  // Restart rewinds every item
    for (auto& item : s.C().items) item.done = false;
    s.cold->seqPos = 0;
}

bool Manager::SeqGoto(uint32_t idx, float pos) {
    Slot& s = At(idx);
    // Equal positions go forward, so items due at time 0 run on the very first render.
    if (pos >= s.C().seqPos) return SeqForward(idx, pos);
    SeqBackward(idx, pos);
    return true;
}

// Plays the timeline from its last position up to `to`, stopping at each item start and end on the
// way. With items at 0 to 1 and 1 to 2, going from 0.5 to 1.5 stops at 0.5, 1 and 1.5, so the
// first item finishes before the second moves on. Returns false if the sequence died.
bool Manager::SeqForward(uint32_t idx, float to) {
    Slot& s = At(idx);
    Cold& q = s.C();
    const uint64_t serial = s.serial;
    float cur = q.seqPos;
    for (;;) {
        // Everything due by `cur`, in timeline order; a frame that jumps several items still
        // runs them in order, each at its own time.
        for (size_t i = 0; i < q.items.size(); ++i) {
            SeqItem& item = q.items[i];
            if (item.done || item.start > cur + TIME_EPS) continue;
            if (item.isCallback) {
                item.done = true;
                // Moved out while it runs, since killing the sequence clears the item list and
                // would destroy the function in mid-call.
                auto fn = std::move(item.callback);
                item.callback = nullptr;
                fn();
                if (!Alive(idx, serial)) return false;
                // Put back so that a later pass can run it again.
                q.items[i].callback = std::move(fn);
                // The callback may have destroyed the object this sequence is linked to.
                if (Gone(s)) {
                    Release(idx);
                    return false;
                }
                continue;
            }
            if (!Alive(item.slot, item.serial)) {
                item.done = true;  // killed on its own: the timeline goes on without it
                continue;
            }
            // Within the tolerance of its end an item gets exactly its full duration, so it lands
            // on its end value and the test below can mark it done.
            float local = cur - item.start + TIME_EPS >= item.duration ? item.duration : std::max(0.0f, cur - item.start);
            bool ok = NestedGoto(item.slot, local);
            if (!Alive(idx, serial)) return false;
            if (!ok) {
                item.done = true;
                continue;
            }
            if (local >= item.duration) {
                item.done = true;
                // Items do not pass through Advance, so their onComplete is run here. The item
                // stays alive so that it can be rewound.
                Call(item.slot, &Cold::onComplete);
                if (!Alive(idx, serial)) return false;
            }
        }
        if (cur + TIME_EPS >= to) break;
        float next = to;
        for (auto& item : q.items) {
            float a = item.start, b = item.start + item.duration;
            // Looks for the nearest start or end after `cur`; the tolerance keeps a time just
            // handled from being picked again.
            if (a > cur + TIME_EPS && a < next) next = a;
            if (b > cur + TIME_EPS && b < next) next = b;
        }
        cur = next;
    }
    q.seqPos = to;
    return true;
}

// Takes the timeline back to `to`. Items that have not started have changed nothing and are left
// out, and callbacks are not run.
void Manager::SeqBackward(uint32_t idx, float to) {
    Cold& q = At(idx).C();
    const float from = q.seqPos;
    auto touched = [&](const SeqItem& item) {
        return !item.isCallback && Alive(item.slot, item.serial) && At(item.slot).started;
    };
    // Items passed over entirely go back to their start, latest first; then the items that
    // span `to` take their value there, in timeline order (as the forward pass writes them).
    for (size_t i = q.items.size(); i-- > 0;) {
        SeqItem& item = q.items[i];
        if (!touched(item) || item.start < to || item.start > from) continue;
        NestedGoto(item.slot, 0);
        item.done = false;
    }
    for (auto& item : q.items) {
        if (!touched(item) || item.start >= to || item.start + item.duration <= to) continue;
        NestedGoto(item.slot, to - item.start);
        item.done = false;
    }
    q.seqPos = to;
}

// Puts an item at a time counted from its place in the sequence, its own delay included. Returns
// false if its target is gone or it dies in a callback.
bool Manager::NestedGoto(uint32_t idx, float local) {
    Slot& c = At(idx);
    if (Gone(c)) return false;
    if (local < c.delay) {
        // Rewound into its delay, a started item shows its start value; one not yet started is
        // left untouched.
        if (c.started && c.prop != Prop::Sequence) RenderValue(c, EaseAt(c.ease, 0));
        return true;
    }
    float p = local - c.delay;
    if (!c.started) {
        Startup(idx);
        if (!Call(idx, &Cold::onStart)) return false;
    }
    int loops = c.loops < 0 ? 1 : std::max(1, c.loops);
    int loop = loops - 1;
    float inLoop = c.duration;
    if (c.duration > 0) {
        // With a delay of 0.5 and 3 loops of 2, local time 5 gives p = 4.5, so loop 2 at 0.5. At
        // 6.5 the cap keeps loop 2, at its end, instead of opening a fourth.
        loop = std::min(static_cast<int>(p / c.duration), loops - 1);
        inLoop = std::min(p - static_cast<float>(loop) * c.duration, c.duration);
    }
    // An inner sequence that enters another loop needs its items made ready for the new pass
    // first.
    if (c.prop == Prop::Sequence && loop != c.completedLoops) {
        c.completedLoops = loop;
        SeqResetPass(idx);
    }
    c.completedLoops = loop;
    if (!Render(idx, inLoop)) return false;
    return Call(idx, &Cold::onUpdate);
}

void Manager::Update() {
    _updating = true;
    const float dt = engine::Time::deltaTime();
    const float udt = engine::Time::unscaledDeltaTime();
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t idx = _active[i];
        Slot& s = At(idx);
        // Nested slots are placed by their sequence; stepping them here as well would move them
        // twice.
        if (!s.alive || s.nested || !s.playing) continue;
        Advance(idx, s.unscaled ? udt : dt);
    }
    _updating = false;
    // Must come before the slots are freed below: an index still in the list when its slot is
    // reused would be listed twice, and the new tween stepped twice per frame.
    std::erase_if(_active, [this](uint32_t idx) { return !At(idx).alive || At(idx).nested; });
    for (uint32_t idx : _pending)
        if (At(idx).alive && !At(idx).nested) _active.push_back(idx);
    _pending.clear();
    // A freed slot's cold part stays with it until now (a callback running from it may still read
    // it); reset, it goes back to the pool with its vectors' capacity.
    for (uint32_t idx : _freeLater) {
        Slot& s = At(idx);
        if (Cold* c = s.cold) {
            c->path = PathOptions{};
            c->waypoints.clear();
            c->points.clear();
            c->lengths.clear();
            c->items.clear();
            c->lastStart = c->seqPos = 0;
            _coldFree.push_back(c);
            // Create relies on a free slot having no cold part.
            s.cold = nullptr;
        }
        _free.push_back(idx);
    }
    _freeLater.clear();
}

// Ends the tween now. With complete set and the target still there, it is first brought to its
// final state and onComplete runs; onUpdate does not, nor does onStart if the tween had not
// started.
void Manager::Kill(uint32_t idx, bool complete) {
    Slot& s = At(idx);
    if (!s.alive) return;
    const uint64_t serial = s.serial;
    if (complete && !Gone(s)) {
        if (!s.started) Startup(idx);
        // Picks the last loop, so Render knows its direction: a Yoyo tween of 2 loops finishes
        // back at its start value. An endless tween ends in the loop it is in.
        if (s.loops > 0) s.completedLoops = s.loops - 1;
        s.position = s.duration;
        if (s.prop == Prop::Sequence) {
            // Plays what is left of the timeline in order, callbacks included.
            if ((s.completedLoops % 2) == 0 || s.loopType != LoopType::Yoyo) SeqForward(idx, s.duration);
        } else {
            Render(idx, s.duration);
        }
        if (!Alive(idx, serial)) return;
        std::function<void()> done;
        if (s.cold) done = std::move(s.cold->onComplete);
        Release(idx);
        if (done) done();
        return;
    }
    Release(idx);
}

// Callbacks run by Kill may create tweens. A killed slot is not reused before the next update, so
// it cannot come up twice, but a new tween in a later slot is tested too.
int Manager::KillWhere(const std::function<bool(const Slot&)>& pred, bool complete) {
    int n = 0;
    for (uint32_t i = 0; i < _count; ++i) {
        Slot& s = At(i);
        if (s.alive && pred(s)) {
            Kill(i, complete);
            ++n;
        }
    }
    return n;
}

// Adds a callback or a tween at time `at`. With a callback given, slot and serial are not used.
// Returns false and changes nothing when the item is refused.
bool Manager::AddItem(uint32_t seq, float at, uint32_t slot, uint64_t serial, std::function<void()> callback,
                      bool append) {
    Slot& q = At(seq);
    // Startup sorts the items once, so a later one could end up out of order.
    if (q.started) {
        HF_LOG_ERROR("tween: items are added to a sequence before it starts; ignored");
        return false;
    }
    SeqItem item;
    item.start = at;
    if (callback) {
        item.isCallback = true;
        item.callback = std::move(callback);
    } else {
        if (!Alive(slot, serial)) {
            HF_LOG_WARNING("tween: a tween that has ended cannot join a sequence; ignored");
            return false;
        }
        Slot& c = At(slot);
        if (slot == seq || c.nested || c.started) {
            HF_LOG_ERROR("tween: a tween joins one sequence, before it has started; ignored");
            return false;
        }
        if (c.loops < 0) HF_LOG_WARNING("tween: an endless tween plays one loop inside a sequence");
        // From here on Update leaves the tween to the sequence.
        c.nested = true;
        item.slot = slot;
        item.serial = serial;
        // Fixed at this moment: a delay or loop count set on the tween later does not change its
        // place in the timeline.
        item.duration = FullDuration(c);
    }
    (void)append;
    q.C().lastStart = at;
    // The sequence lasts until its latest end: at length 2, an item at 1.5 lasting 1 makes it 2.5.
    q.duration = std::max(q.duration, at + item.duration);
    q.cold->items.push_back(std::move(item));
    return true;
}

}  // namespace tween::detail
