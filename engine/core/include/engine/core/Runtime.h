#pragma once
// Runtime: the frame loop and the owner of services. One is current at a time: a runtime made
// while another exists is current until it is destroyed (runtimes nest, innermost first out).
//
// A frame: BeginFrame -> Input (poll, UI / pointer events) -> FixedUpdate (physics steps, triggers)
// -> Start + Update -> AfterUpdate (per-frame streams) -> Routines -> Tweens -> LateUpdate
// -> AfterLateUpdate (late streams) -> Render -> EndOfFrame (destroy, then scene load).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Object;
class GameObject;
class BlockTimers;
namespace detail { struct RuntimeInternals; struct Life; }

namespace detail {
size_t ServiceIdOf(const std::type_info& type);
// A small number per service type, so a lookup is one index. Interned by type, so every module
// (even one built with hidden symbols) gets the same number for the same type.
template <class T>
size_t ServiceId() {
    static const size_t id = ServiceIdOf(typeid(T));
    return id;
}
}  // namespace detail

enum class FramePhase { BeginFrame, Input, FixedStep, AfterFixedStep, AfterUpdate, Routines, Tweens,
                        AfterLateUpdate, Render, EndOfFrame, Count };

struct RuntimeOptions {
    bool headless = true;
    bool render = false;             // create a GL context (window or offscreen)
    float frameStep = 1.0f / 60.0f;  // headless frame step
    std::string assetRoot = "assets";
    std::string dataDir;             // empty: a per-user folder; ":memory:" for tests
    uint32_t seed = 0;               // 0: from the clock
    bool seedGiven = false;
    bool mute = false;
    int width = 540, height = 960;
    // Developer keys, buttons and overlays. On with --dev, and by default in development builds.
    bool developerMode = false;

    // What tests, benchmarks and tools run on: no window, no drawing, settings in memory, a
    // fixed seed (12345), assets at `assetRoot` (empty: $HF_ASSETS, else "assets").
    static RuntimeOptions Headless(std::string assetRoot = {});
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime; throws when there is none.
    static Runtime& Get();
    static bool exists();
    // A module (input, physics, audio...) installs its frame hooks into every runtime through
    // this; installers registered at library load run in each Runtime's constructor, in order.
    static void RegisterModule(const char* name, std::function<void(Runtime&)> install, int order = 0);
    const RuntimeOptions& options() const { return _options; }

    // One frame. In headless runs time advances by options().frameStep; `realDelta` (> 0) overrides.
    void Step(float realDelta = -1.0f);
    void StepFrames(int n) { for (int i = 0; i < n; ++i) Step(); }
    void StepSeconds(float seconds);
    // Steps until pred() is true or maxFrames pass; returns whether pred() became true.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 6000);

    // A hook runs once per frame in its phase, lower order first. FixedStep hooks run once per
    // fixed step. Returns an id for RemoveHook.
    int AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);
    // Runs a phase's hooks out of turn (from another phase's hook: a rehearsal of the frame's render).
    void RunPhase(FramePhase p) { RunHooks(p); }

    // Lazily created services: the per-runtime state of each module (its context), made fresh
    // for every runtime and destroyed with it in reverse order of creation.
    template <class T>
    T& Service() {
        const size_t id = detail::ServiceId<T>();
        if (id < _slots.size() && _slots[id]) return *static_cast<T*>(_slots[id]);
        auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        T* raw = static_cast<T*>(holder.get());
        Adopt(id, std::move(holder));
        return *raw;
    }
    template <class T>
    T* FindService() {
        const size_t id = detail::ServiceId<T>();
        return id < _slots.size() ? static_cast<T*>(_slots[id]) : nullptr;
    }

    void Quit() { _quit = true; }
    bool quitRequested() const { return _quit; }
    void SetPaused(bool paused);  // application focus; delivers OnApplicationPause

    size_t componentCount() const { return _live.size(); }

    // Runs fn, logging any exception with its context instead of letting it end the frame.
    static void Guard(const char* what, const std::function<void()>& fn);

private:
    // Object bookkeeping, reached by engine/core's own sources through detail/RuntimeInternals.h.
    friend struct detail::RuntimeInternals;
    void Register(Component* c);
    void Unregister(Component* c);
    void MarkForDestroy(Object* o);
    void FlushDestroyed();

    struct Hook {
        int id;
        int order;
        std::shared_ptr<const std::function<void()>> fn;
    };
    struct ServiceSlot {
        size_t id;
        std::shared_ptr<void> ptr;
    };
    void Adopt(size_t id, std::shared_ptr<void> service);
    void RunHooks(FramePhase p);
    void RunUpdates(bool late);

    RuntimeOptions _options;
    std::vector<Hook> _hooks[static_cast<int>(FramePhase::Count)];
    std::vector<ServiceSlot> _services;  // in order of creation
    std::vector<void*> _slots;           // by service id
    Runtime* _outer = nullptr;           // the runtime current before this one
    std::vector<Component*> _live;
    // Marked objects with their lives: a scene torn down before the end of the frame frees them.
    std::vector<std::pair<Object*, std::shared_ptr<detail::Life>>> _toDestroy;
    BlockTimers* _timers = nullptr;  // a service: the frame loop's phase timings
    int _nextHookId = 1;
    float _fixedAccumulator = 0;
    bool _quit = false;
    bool _paused = false;
    bool _compactPending = false;
};

}  // namespace engine
