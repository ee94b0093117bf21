/*
 * Drives the engine's frame loop and owns the services that hold each module's state. A new
 * Runtime becomes the current one, creates its clock and timers, then installs the registered
 * modules; its destructor undoes this in reverse, scenes before services. Step advances the clock,
 * then runs hooks, fixed steps and component callbacks in a set order, and ends with queued
 * destruction and a pending scene load. Callbacks may add or remove components and hooks while the
 * lists are being walked, so removal only empties a slot and the slots are swept afterwards.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/BlockTimers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "detail/SceneManagerState.h"
#include "detail/TypeKey.h"

namespace engine {

namespace {
Runtime* g_runtime = nullptr;
// Applied before the time scale. With a 0.02 fixed step and a scale of 1, one frame therefore runs
// about five fixed steps however long the real gap was; a scale of 2 doubles that.
constexpr float MAX_DELTA = 0.1f;
// Ids of the frame loop's own blocks, registered in this order by the constructor.
enum : int { TIMER_FRAME, TIMER_INPUT, TIMER_PHYSICS, TIMER_UPDATE, TIMER_TWEENS, TIMER_LATE, TIMER_RENDER };  // a long stall must not explode the physics step count

struct ModuleInstaller {
    const char* name;
    std::function<void(Runtime&)> install;
    int order;
};
// Built on the first call, so RegisterModule also works from static initialisers in other source
// files, whatever order those run in.
std::vector<ModuleInstaller>& Installers() {
    static std::vector<ModuleInstaller> v;
    return v;
}

}  // namespace

RuntimeOptions RuntimeOptions::Headless(std::string assetRoot) {
    RuntimeOptions o;
    o.headless = true;
    o.render = false;
    // An explicit root wins, then a non-empty HF_ASSETS, then the relative folder "assets".
    if (assetRoot.empty()) {
        const char* env = std::getenv("HF_ASSETS");
        assetRoot = env && *env ? env : "assets";
    }
    o.assetRoot = std::move(assetRoot);
    o.dataDir = ":memory:";
    o.seed = 12345;
    o.seedGiven = true;
    return o;
}

// Ids are dense and shared by the whole process: the first type asked for gets 0, the next 1.
// emplace leaves an existing entry alone, so a known type keeps its id. A runtime's _slots can
// therefore have gaps for types that only another runtime has used.
size_t detail::ServiceIdOf(const std::type_info& type) {
    static std::mutex lock;
    static std::unordered_map<TypeKey, size_t, TypeKeyHash> ids;
    std::lock_guard<std::mutex> hold(lock);
    return ids.emplace(TypeKey{&type}, ids.size()).first->second;
}

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)), _outer(g_runtime) {
    // Must come first: Time::state() and the module installers reach their services through Get(),
    // which throws while no runtime is set.
    g_runtime = this;
    // Each module's state is made fresh in this runtime's services when first asked for, from
    // the options where it depends on them. The clock starts now.
    Time::state();
    _timers = &Service<BlockTimers>();
    _timers->SetEnabled(_options.developerMode);
    // Step passes the TIMER_ values as block ids, so a new block has to be added at the same
    // position in this list and in the enum.
    for (const char* name : {"frame", "input", "physics", "update", "tweens", "late update", "render"}) _timers->Id(name);
    // Sorting a copy leaves the shared list in registration order for the next runtime, and an
    // installer that registers another module can't disturb this loop. Modules of equal order
    // install in the order they were registered.
    auto installers = Installers();
    std::stable_sort(installers.begin(), installers.end(),
                     [](const ModuleInstaller& a, const ModuleInstaller& b) { return a.order < b.order; });
    for (auto& m : installers) m.install(*this);
}

void Runtime::RegisterModule(const char* name, std::function<void(Runtime&)> install, int order) {
    Installers().push_back({name, std::move(install), order});
}

Runtime::~Runtime() {
    if (g_runtime != this) {
        // Runtimes nest: destroying an outer one first would leave the inner one's objects
        // talking to a dead frame loop.
        Log::Exception("a Runtime was destroyed while a runtime made after it still exists");
        std::terminate();
    }
    // Scenes go first so OnDestroy still sees every service.
    detail::SceneManagerState::TearDown();
    _live.clear();
    // Services die in reverse order of creation, so a service's destructor can still use those
    // made before it. The slot is cleared before the object goes, which keeps a lookup from
    // finding a half-destroyed service. Testing for empty on each turn also catches a service
    // created during the teardown.
    while (!_services.empty()) {
        ServiceSlot last = std::move(_services.back());
        _services.pop_back();
        _slots[last.id] = nullptr;
        last.ptr.reset();
    }
    g_runtime = _outer;
}

// _services owns the object and records creation order for the destructor; _slots is a plain
// pointer table for lookup by id. Adopting id 5 into an empty table grows it to six entries, with
// 0 to 4 null.
void Runtime::Adopt(size_t id, std::shared_ptr<void> service) {
    if (id >= _slots.size()) _slots.resize(id + 1, nullptr);
    _slots[id] = service.get();
    _services.push_back({id, std::move(service)});
}

Runtime& Runtime::Get() {
    if (!g_runtime) throw std::logic_error("no Runtime: engine state lives in a runtime; make one first");
    return *g_runtime;
}

bool Runtime::exists() { return g_runtime != nullptr; }

// Runs engine callbacks so that a throwing one is logged and the frame carries on. The rest of the
// failing callback is skipped, and callers get no sign of the failure.
void Runtime::Guard(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("{}: {}", what, e.what()));
    } catch (...) {
        Log::Exception(fmt::format("{}: unknown exception", what));
    }
}

int Runtime::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    auto& v = _hooks[static_cast<int>(phase)];
    int id = _nextHookId++;
    Hook h{id, order, std::make_shared<const std::function<void()>>(std::move(fn))};
    // upper_bound puts the new hook behind those of equal order, so ties run in the order they
    // were added: with orders 0, 10, 10, another 10 goes last and a 5 goes second.
    auto it = std::upper_bound(v.begin(), v.end(), order, [](int o, const Hook& x) { return o < x.order; });
    v.insert(it, std::move(h));
    return id;
}

// Ids come from one counter for all phases, so every list is searched. An unknown id does nothing.
void Runtime::RemoveHook(int id) {
    for (auto& v : _hooks)
        for (auto& h : v)
            if (h.id == id) h.fn.reset();  // removed lazily: the list may be running
}

void Runtime::RunHooks(FramePhase p) {
    auto& v = _hooks[static_cast<int>(p)];
    // Goes by index and rereads the size because a hook may add hooks to this phase, which can
    // reallocate the vector.
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].fn) continue;
        auto fn = v[i].fn;  // the hook may remove itself; a shared handle keeps it alive, unallocated
        Guard("frame hook", *fn);
    }
    // Sweeps only the list that just ran; a hook removed from another phase keeps its empty slot
    // until that phase runs.
    std::erase_if(v, [](const Hook& h) { return !h.fn; });
}

void Runtime::Register(Component* c) {
    c->_liveIndex = static_cast<int>(_live.size());
    _live.push_back(c);
}

// Clears the slot instead of erasing it, since RunUpdates may be walking the list; FlushDestroyed
// closes the gaps later. The stored index makes this constant time, and a second call finds -1 and
// changes nothing.
void Runtime::Unregister(Component* c) {
    if (c->_liveIndex >= 0 && static_cast<size_t>(c->_liveIndex) < _live.size() && _live[static_cast<size_t>(c->_liveIndex)] == c) {
        _live[static_cast<size_t>(c->_liveIndex)] = nullptr;
        _compactPending = true;
    }
    c->_liveIndex = -1;
}

void Runtime::RunUpdates(bool late) {
    // The count is fixed on entry, so components registered by a callback wait for a later pass.
    // One created during Update gets its Start on the next frame, and no LateUpdate before that.
    size_t n = _live.size();
    if (!late) {
        for (size_t i = 0; i < n; ++i) {
            Component* c = _live[i];
            if (!c || c->_started || !c->_awoken || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not tried again. All pending Starts
            // finish before the first Update of the frame.
            c->_started = true;
            Guard("Start", [c] { c->Start(); });
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = _live[i];
        if (!c || !c->_started || !c->isActiveAndEnabled()) continue;
        if (late)
            Guard("LateUpdate", [c] { c->LateUpdate(); });
        else
            Guard("Update", [c] { c->Update(); });
    }
}

// Only flags and queues; FlushDestroyed does the work. For a GameObject the components of the
// walked tree are flagged, but of the objects just the top one, so a child can still be queued on
// its own. The life token queued with the pointer tells the flush whether the object is already
// gone.
void Runtime::MarkForDestroy(Object* o) {
    if (o->_destroying) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        go->Walk([](GameObject* g) {
            for (auto& c : g->components()) c->_destroying = true;
            return true;
        });
        go->_destroying = true;
    } else {
        o->_destroying = true;
    }
    _toDestroy.emplace_back(o, o->life());
}

void Runtime::FlushDestroyed() {
    // Objects destroyed by callbacks here are handled in the same pass.
    while (!_toDestroy.empty()) {
        auto batch = std::move(_toDestroy);
        _toDestroy.clear();
        for (auto& [o, life] : batch) {
            if (!life->alive) continue;  // went with an ancestor or its scene
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                go->DestroyNow();
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                // A lone component is shut down in steps: deactivate, OnDestroy if it ever awoke,
                // mark dead, leave the update list. Erasing the owning pointer then frees it, so
                // its GameObject is fetched beforehand.
                GameObject::Deactivate(c);
                if (c->_awoken) Guard("OnDestroy", [c] { c->OnDestroy(); });
                c->MarkDead();
                Unregister(c);
                GameObject* go = c->gameObject();
                std::erase_if(go->_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
                go->_triggerCallbacks = -1;
            }
        }
    }
    // Closes the gaps while keeping the order, then rewrites the stored indices that Unregister
    // relies on: [A, null, B] becomes [A, B] and B's index goes from 2 to 1.
    if (_compactPending) {
        std::erase(_live, nullptr);
        for (size_t i = 0; i < _live.size(); ++i) _live[i]->_liveIndex = static_cast<int>(i);
        _compactPending = false;
    }
}

void Runtime::SetPaused(bool paused) {
    if (_paused == paused) return;
    // Stored before the callbacks, so a callback that sets the same value again returns at once.
    // The loop walks a copy because callbacks may register components.
    _paused = paused;
    auto live = _live;
    for (Component* c : live)
        if (c && c->isActiveAndEnabled()) Guard("OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Runtime::Step(float realDelta) {
    auto& t = Time::state();
    // A zero or negative delta means one frame of the configured length. For example, a real gap
    // of 0.5 at time scale 0.5 is capped to 0.1 unscaled and gives a deltaTime of 0.05.
    float unscaled = realDelta > 0 ? realDelta : _options.frameStep;
    unscaled = std::min(unscaled, MAX_DELTA);
    t.unscaledDeltaTime = unscaled;
    t.unscaledTime += unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    BlockTimers& timers = *_timers;
    {
        BlockTimers::Scope whole(timers, TIMER_FRAME);
        {
            BlockTimers::Scope b(timers, TIMER_INPUT);
            RunHooks(FramePhase::BeginFrame);
            RunHooks(FramePhase::Input);
        }

        {
            BlockTimers::Scope b(timers, TIMER_PHYSICS);
            // Time left over is carried to the next frame. With a step of 0.02, a frame of 0.05
            // runs two fixed steps and keeps 0.01; the next 0.05 makes 0.06 and runs three.
            _fixedAccumulator += t.deltaTime;
            float frameDelta = t.deltaTime;
            // A small tolerance keeps 0.02 steps from drifting a frame late through float error.
            while (_fixedAccumulator + 1e-6f >= t.fixedDeltaTime) {
                _fixedAccumulator -= t.fixedDeltaTime;
                t.inFixed = true;
                // Code run by the fixed hooks reads the fixed step as its deltaTime; the frame's
                // own value is put back after each step, for the update phases.
                t.deltaTime = t.fixedDeltaTime;
                t.fixedTime += t.fixedDeltaTime;
                RunHooks(FramePhase::FixedStep);
                RunHooks(FramePhase::AfterFixedStep);
                t.inFixed = false;
                t.deltaTime = frameDelta;
            }
        }

        {
            BlockTimers::Scope b(timers, TIMER_UPDATE);
            RunUpdates(false);
            RunHooks(FramePhase::AfterUpdate);
            RunHooks(FramePhase::Routines);
        }
        {
            BlockTimers::Scope b(timers, TIMER_TWEENS);
            RunHooks(FramePhase::Tweens);
        }
        {
            BlockTimers::Scope b(timers, TIMER_LATE);
            RunUpdates(true);
            RunHooks(FramePhase::AfterLateUpdate);
        }
        {
            BlockTimers::Scope b(timers, TIMER_RENDER);
            RunHooks(FramePhase::Render);
        }
        RunHooks(FramePhase::EndOfFrame);
        // Objects queued this frame go before a scene is swapped, and the second flush takes those
        // queued by the load's own callbacks. Loading here means no component's Update is on the
        // stack when its scene is destroyed.
        FlushDestroyed();
        detail::SceneManagerState::RunPendingLoad();
        FlushDestroyed();
    }
    timers.EndFrame();
}

void Runtime::StepSeconds(float seconds) {
    // Rounds up to whole frames: 0.05 seconds at 0.02 per frame is 2.5, so 3 frames. The small
    // subtraction keeps a quotient such as 5.000001 from becoming 6.
    int frames = static_cast<int>(std::ceil(seconds / _options.frameStep - 1e-4f));
    StepFrames(std::max(frames, 0));
}

// Tests before each step and once after the last, so a limit of 3 means up to three steps and four
// tests. A condition that already holds steps nothing.
bool Runtime::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

}  // namespace engine
