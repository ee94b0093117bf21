/*
 * Runs coroutines step by step across frames on behalf of a component. A yield records in the
 * promise what to wait for; the runner reads it after each step and keeps the coroutine listed
 * until Tick, hooked into the Routines phase, finds the wait over. The first step runs inside
 * StartRoutine itself. The runner owns the coroutine frames in its list: End destroys a frame and
 * leaves its entry empty, and Tick sweeps out empty entries after its loop. Handles refer to
 * routines by id, so one kept past the end reads as not running.
 */
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::yield_value(std::nullptr_t) {
    wait = Wait::Frame;
    return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitForSeconds w) {
    wait = Wait::Seconds;
    remaining = w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitForSecondsRealtime w) {
    wait = Wait::Realtime;
    remaining = w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitUntil w) {
    wait = Wait::Until;
    condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitWhile w) {
    wait = Wait::While;
    condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::yield_value(Routine&& nested) {
    wait = Wait::Child;
    // The promise holds the child's frame from here until Resume hands it to an entry of its own.
    child = nested.Release();
    return {};
}
std::suspend_always Routine::promise_type::yield_value(RoutineHandle running) {
    wait = Wait::Other;
    other = running;
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far would leak if it were just overwritten.
        if (_h) _h.destroy();
        _h = o._h;
        o._h = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner() {
        for (auto& e : _entries)
            if (e->h) e->h.destroy();
    }
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    static RoutineRunner* Find() { return Runtime::Get().FindService<RoutineRunner>(); }

    // Runs the first step before returning, so the handle may already belong to an ended routine.
    // A parent of 0 means none, as ids start at 1.
    RoutineHandle Start(Component* owner, Routine::Handle h, uint64_t parent) {
        auto e = std::make_unique<Entry>();
        e->id = _nextId++;
        e->owner = owner;
        e->ownerRaw = owner;
        e->h = h;
        e->parent = parent;
        uint64_t id = e->id;
        _entries.push_back(std::move(e));
        Resume(id);
        return RoutineHandle(id);
    }

    bool Running(uint64_t id) const {
        const Entry* e = Get(id);
        // An ended entry stays listed until Tick sweeps it, so finding it is not enough.
        return e && e->h;
    }

    void Stop(uint64_t id) {
        if (Entry* e = Get(id)) End(*e);
    }

    // A nested routine is started with its parent's owner, so it is stopped here too.
    void StopAll(const Component* owner) {
        for (auto& e : _entries)
            if (e->h && e->ownerRaw == owner) End(*e);
    }

    int Count(const Component* owner) const {
        int n = 0;
        // A null owner counts the routines of all components.
        for (auto& e : _entries)
            if (e->h && (!owner || e->ownerRaw == owner)) ++n;
        return n;
    }

    void Tick() {
        const int frame = Time::frameCount();
        const float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
        // By index, with the size read afresh, because a step can start routines and grow the
        // vector. Entries are held by pointer, so e stays valid when that happens.
        for (size_t i = 0; i < _entries.size(); ++i) {
            Entry& e = *_entries[i];
            if (!e.h) continue;
            if (OwnerGone(e)) {
                End(e);
                continue;
            }
            if (e.yieldFrame == frame) continue;  // yielded during this frame: waits from the next one
            auto& p = e.h.promise();
            bool ready = false;
            switch (p.wait) {
                case Routine::Wait::None: case Routine::Wait::Frame: ready = true; break;
                case Routine::Wait::Seconds: case Routine::Wait::Realtime:
                    // A wait of 0.05 s with frames of 0.02 s goes 0.03, 0.01, -0.01 and ends in
                    // the third frame; the overshoot is not carried over.
                    p.remaining -= p.wait == Routine::Wait::Seconds ? dt : udt;
                    ready = p.remaining <= 1e-5f;  // sums of frame steps must not land a frame late
                    break;
                case Routine::Wait::Until: ready = Test(e, true); break;
                case Routine::Wait::While: ready = Test(e, false); break;
                case Routine::Wait::Child: ready = !Running(e.waitChild); break;  // a child stopped early
                case Routine::Wait::Other: ready = !Running(p.other.id()); break;
            }
            if (ready) Resume(e.id);
        }
        // Swept only after the loop, since removing an entry inside it would shift the indexes.
        std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return !e->h; });
    }

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        // Only compared, not dereferenced: it still matches when the component is gone and owner
        // reads empty.
        const Component* ownerRaw = nullptr;
        Routine::Handle h;
        uint64_t parent = 0;
        uint64_t waitChild = 0;
        int yieldFrame = -1;
    };

    Entry* Get(uint64_t id) const {
        for (auto& e : _entries)
            if (e->id == id) return e.get();
        return nullptr;
    }

    // An inactive object counts as gone: Tick ends its routines for good, and activating it again
    // does not bring them back.
    static bool OwnerGone(const Entry& e) {
        Component* c = e.owner.get();
        return !c || c->IsDestroying() || !c->gameObject() || !c->gameObject()->activeInHierarchy();
    }

    // Tells whether the wait is over. A condition that throws ends the routine, and the false
    // returned keeps the caller from resuming it. An empty condition counts as false, so Until
    // waits on while While is over at once.
    bool Test(Entry& e, bool until) {
        auto& p = e.h.promise();
        bool value = false;
        try {
            value = p.condition && p.condition();
        } catch (const std::exception& ex) {
            Log::Exception(fmt::format("routine wait condition: {}", ex.what()));
            End(e);
            return false;
        }
        return until ? value : !value;
    }

    void End(Entry& e) {
        if (!e.h) return;
        Routine::Handle h = e.h;
        // Cleared before the frame is destroyed: destructors of the coroutine's locals may call
        // back into the runner and must find this entry ended.
        e.h = {};
        // Still set only if a yielded child was not yet handed to Start.
        if (h.promise().child) h.promise().child.destroy();
        h.destroy();
    }

    // Runs steps until the routine waits for something not yet there, or ends.
    void Resume(uint64_t id) {
        for (;;) {
            Entry* e = Get(id);
            if (!e || !e->h) return;
            auto& p = e->h.promise();
            p.wait = Routine::Wait::None;
            e->h.resume();
            e = Get(id);  // the step may have started routines (the list grew)
            if (!e || !e->h) return;
            auto& q = e->h.promise();
            if (q.error) {
                try {
                    std::rethrow_exception(q.error);
                } catch (const std::exception& ex) {
                    Log::Exception(fmt::format("routine: {}", ex.what()));
                } catch (...) {
                    Log::Exception("routine: unknown exception");
                }
                // An exception ends this routine alone; a waiting parent goes on as after a normal
                // end.
                Finish(id);
                return;
            }
            if (e->h.done()) {
                Finish(id);
                return;
            }
            e->yieldFrame = Time::frameCount();
            switch (q.wait) {
                case Routine::Wait::Child: {
                    Routine::Handle child = q.child;
                    q.child = {};
                    Component* owner = e->owner.get();
                    // Set before Start, not from its result, because a child that ends in its
                    // first step resumes this routine inside Start. If child 2 does so and the
                    // routine then yields child 3, a late assignment would put 2 back over 3.
                    e->waitChild = _nextId;  // the id Start gives the child
                    Start(owner, child, id);  // its end resumes this routine
                    return;
                }
                case Routine::Wait::Until:
                    // A condition that already holds costs no frame: the loop runs the next step
                    // at once.
                    if (Test(*e, true)) continue;
                    return;
                case Routine::Wait::While:
                    if (Test(*e, false)) continue;
                    return;
                case Routine::Wait::Other:
                    if (!Running(q.other.id())) continue;
                    return;
                default: return;
            }
        }
    }

    // Ends the routine and resumes a waiting parent within the same call. A child ended by Stop
    // does not pass through here; its parent is resumed by Tick instead.
    void Finish(uint64_t id) {
        Entry* e = Get(id);
        if (!e) return;
        uint64_t parent = e->parent;
        End(*e);
        Entry* p = parent ? Get(parent) : nullptr;
        if (p && p->h && p->h.promise().wait == Routine::Wait::Child && !OwnerGone(*p)) Resume(parent);
    }

    std::vector<std::unique_ptr<Entry>> _entries;
    uint64_t _nextId = 1;
};

namespace {
const bool g_installed = [] {
    Runtime::RegisterModule("routines", [](Runtime& rt) {
        // Created here and not on first use, because Find only looks for an existing runner.
        RoutineRunner& r = rt.Service<RoutineRunner>();
        rt.AddHook(FramePhase::Routines, [&r] { r.Tick(); });
    });
    return true;
}();
}  // namespace

bool RoutineHandle::IsRunning() const {
    RoutineRunner* r = RoutineRunner::Find();
    return r && _id && r->Running(_id);
}

void RoutineHandle::Stop() {
    if (RoutineRunner* r = RoutineRunner::Find(); r && _id) r->Stop(_id);
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    RoutineRunner* r = RoutineRunner::Find();
    if (!r) {
        Log::Error("StartRoutine: no runtime is running");
        return {};
    }
    if (!owner || owner->IsDestroying() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Error(fmt::format("StartRoutine: the routine was not started because '{}' is not active",
                               owner && owner->gameObject() ? owner->gameObject()->name() : std::string("(none)")));
        return {};
    }
    // On the refusals above the Routine still owns the frame and destroys it on return. From here
    // on the runner has to.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    return r->Start(owner, h, 0);
}

void StopRoutine(RoutineHandle handle) { handle.Stop(); }

void StopAllRoutines(Component* owner) {
    if (RoutineRunner* r = RoutineRunner::Find()) r->StopAll(owner);
}

int RunningRoutineCount(const Component* owner) {
    RoutineRunner* r = RoutineRunner::Find();
    return r ? r->Count(owner) : 0;
}

}  // namespace engine
