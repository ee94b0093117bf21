#pragma once
// Internal to libs/tween: tween slots and the per-runtime manager that updates them.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "libs/tween/Sequence.h"
#include "libs/tween/Tweens.h"

namespace tween::detail {

enum class Prop : uint8_t {
    Custom, Virtual, Position, LocalPosition, Rotation, LocalRotation, LocalEuler, LocalScale, ScaleAxis, Path,
    Sequence
};
enum class Kind : uint8_t { Float, Vector3, Quaternion, Color };

struct V4 {
    float v[4] = {0, 0, 0, 0};
};

inline V4 Pack(float f) { return {{f, 0, 0, 0}}; }
inline V4 Pack(Vector3 v) { return {{v.x, v.y, v.z, 0}}; }
inline V4 Pack(Quaternion q) { return {{q.x, q.y, q.z, q.w}}; }
inline V4 Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }
template <class T>
T Unpack(const V4& v) {
    if constexpr (std::is_same_v<T, float>) return v.v[0];
    else if constexpr (std::is_same_v<T, Vector3>) return Vector3{v.v[0], v.v[1], v.v[2]};
    else return T{v.v[0], v.v[1], v.v[2], v.v[3]};
}

// A custom tween's getter and non-float setter, kept as the caller gave them: a wrapper around a
// std::function is too big for its small buffer and would cost an allocation per tween.
using Getter = std::variant<std::monostate, std::function<float()>, std::function<Vector3()>,
                            std::function<Quaternion()>, std::function<Color()>>;
using Setter = std::variant<std::monostate, std::function<void(Vector3)>, std::function<void(Quaternion)>,
                            std::function<void(Color)>>;
template <class F>
struct SetterArg;
template <class A>
struct SetterArg<std::function<void(A)>> {
    using type = A;
};

struct SeqItem {
    float start = 0;
    float duration = 0;
    uint32_t slot = 0;
    uint64_t serial = 0;
    std::function<void()> callback;
    bool isCallback = false;
    bool done = false;               // callback fired / tween completed in this pass
};

// What a running tween rarely touches: callbacks, value getters and non-float setters, the link,
// path data and a sequence's timeline. Lent from the manager's pool on first need and given back
// when the slot is free again, so a plain float tween carries none, and a tween that needs one
// reuses the storage (vector capacity included) of one that had it before.
struct Cold {
    engine::Ref<engine::GameObject> link;
    Getter get;
    Setter set;
    std::function<void()> onStart, onUpdate, onComplete;
    // Path: the waypoints given, then (from start) the curve's points and cumulative lengths.
    PathOptions path;
    std::vector<Vector3> waypoints, points;
    std::vector<float> lengths;
    // Sequence timeline.
    std::vector<SeqItem> items;
    float lastStart = 0;
    float seqPos = 0;
};

// What every frame reads, first; slots sit side by side in chunks so a frame walks memory in order.
struct Slot {
    bool alive = false;
    bool playing = true;
    bool nested = false;
    bool unscaled = false;
    bool delayDone = false;
    bool started = false;
    bool hasTarget = false;
    bool hasLink = false;
    Prop prop = Prop::Custom;
    Kind kind = Kind::Float;
    Ease ease = Ease::Unset;
    LoopType loopType = LoopType::Restart;
    uint8_t axis = 0;
    bool from = false;
    bool relative = false;
    bool hasId = false;
    float position = 0;
    float duration = 0;
    float timeScale = 1;
    float delayLeft = 0;
    int loops = 1;
    int completedLoops = 0;
    V4 start, end;
    std::function<void(float)> setFloat;  // float values of custom and virtual tweens
    engine::Ref<engine::Object> target;
    Cold* cold = nullptr;  // lent on first need (C()), given back when the slot is freed
    uint64_t serial = 0;
    float delay = 0;
    int id = 0;
    V4 given;

    inline Cold& C();
};

class Manager {
public:
    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    static Manager* current();

    uint32_t Create(Prop prop, Kind kind, float duration);
    Slot* Get(uint32_t slot, uint64_t serial);
    Slot& At(uint32_t slot) const { return _chunks[slot >> CHUNK_BITS][slot & (CHUNK - 1)]; }
    bool Alive(uint32_t slot, uint64_t serial) const {
        if (slot >= _count) return false;
        const Slot& s = At(slot);
        return s.alive && s.serial == serial;
    }
    void Update();
    // Ends a tween (and its nested items); complete=true renders the end and runs OnComplete.
    void Kill(uint32_t slot, bool complete);
    int KillWhere(const std::function<bool(const Slot&)>& pred, bool complete);
    int ActiveCount() const;

    // Value access for From and tests.
    V4 Read(Slot& s);
    void Write(Slot& s, const V4& v);
    void ApplyFrom(Slot& s, const V4* start);
    bool AddItem(uint32_t seq, float at, uint32_t slot, uint64_t serial, std::function<void()> callback, bool append);

private:
    void Advance(uint32_t slot, float dt);
    bool Startup(uint32_t slot);
    bool Render(uint32_t slot, float loopPos);
    void RenderValue(Slot& s, float eased);
    void RenderAny(Slot& s, float eased);
    bool NestedGoto(uint32_t slot, float local);
    bool SeqGoto(uint32_t slot, float pos);
    bool SeqForward(uint32_t slot, float to);
    void SeqBackward(uint32_t slot, float to);
    void SeqResetPass(uint32_t slot);
    void Release(uint32_t slot);
    bool Gone(const Slot& s) const;
    float FullDuration(const Slot& s) const;
    bool Call(uint32_t slot, std::function<void()> Cold::*member);
    uint32_t Grow();
    friend struct Slot;
    Cold& LendCold(Slot& s);

    static constexpr uint32_t CHUNK_BITS = 8;
    static constexpr uint32_t CHUNK = 1u << CHUNK_BITS;
    // Chunks never move, so a Slot& stays valid while callbacks make new tweens.
    std::vector<std::unique_ptr<Slot[]>> _chunks;
    // Cold parts are made COLD_CHUNK at a time and never move; _coldFree holds the ones not lent.
    static constexpr uint32_t COLD_CHUNK = 32;
    std::vector<std::unique_ptr<Cold[]>> _coldChunks;
    std::vector<Cold*> _coldFree;
    uint32_t _count = 0;
    std::vector<uint32_t> _free, _freeLater, _active, _pending;
    bool _updating = false;
};

inline Cold& Slot::C() { return cold ? *cold : Manager::current()->LendCold(*this); }

inline Tween MakeTween(uint32_t slot);

}  // namespace tween::detail

namespace tween {
// Builds handles from slots; internal to the library.
class TweenAccess {
public:
    static Tween Make(uint32_t slot, uint64_t serial) { return Tween(slot, serial); }
    static Sequence MakeSequence(uint32_t slot, uint64_t serial) { return Sequence(slot, serial); }
    static uint32_t SlotOf(const Tween& t) { return t._slot; }
    static uint64_t SerialOf(const Tween& t) { return t._serial; }
};
}  // namespace tween

namespace tween::detail {
inline Tween MakeTween(uint32_t slot) {
    Manager* m = Manager::current();
    return TweenAccess::Make(slot, m->At(slot).serial);
}
}  // namespace tween::detail
