#pragma once
// Internal to libs/task: the shared state of a task and the promise base that guards every
// resumption with the owner's lifetime.
#include "engine/core/Coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "libs/task/CancellationToken.h"

namespace task::detail {

struct PromiseBase;

struct StateBase {
    bool done = false;
    bool observed = false;
    bool cancelled = false;  // ended by its owner's destruction or a token: never logged
    std::exception_ptr error;
    std::vector<PromiseBase*> waiters;
    std::vector<std::function<void()>> callbacks;

    StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;
    virtual ~StateBase();
    // Marks the task done and runs what waits for it, in the order it began waiting.
    void Finish();
    void Fail(std::exception_ptr e);
    // The error for an awaiter; marks it observed.
    void RethrowIfFailed();
};

template <class T>
struct State : StateBase {
    std::optional<T> value;
};
template <>
struct State<void> : StateBase {};

struct PromiseBase {
    PromiseBase();
    template <class Self, class... A>
    explicit PromiseBase(Self& self, A&&...) : PromiseBase() {
        // A coroutine that is a member of an engine object is bound to that object's lifetime.
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cvref_t<Self>>) Bind(&self);
    }
    ~PromiseBase();
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    void Bind(engine::Object* owner);
    bool OwnerGone() const;
    // Resumes the coroutine, or (owner gone) destroys it and ends its task as cancelled.
    void ResumeGuarded();

    std::coroutine_handle<> self;
    StateBase* state = nullptr;  // owned through the promise's typed shared_ptr
    std::shared_ptr<StateBase> keep;
    std::shared_ptr<StateBase> waitingOn;  // the task this coroutine awaits, while it does
    engine::Ref<engine::Object> owner;
    bool hasOwner = false;
    std::weak_ptr<std::vector<PromiseBase*>> frames;  // the live frames of the runtime it started in
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // The frame goes first, then whatever waits for the task runs.
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        std::shared_ptr<StateBase> st = h.promise().keep;
        h.destroy();
        st->Finish();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct PromiseReturn {
    std::shared_ptr<State<T>> st = std::make_shared<State<T>>();
    void return_value(T v) { st->value.emplace(std::move(v)); }
};
template <>
struct PromiseReturn<void> {
    std::shared_ptr<State<void>> st = std::make_shared<State<void>>();
    void return_void() {}
};

// Stores a coroutine's exception; a cancellation is stored as such (never logged as unobserved).
void StoreException(StateBase& st, std::exception_ptr e);

// Destroys every suspended task frame (at the end of a runtime: nothing will resume them).
void DestroySuspendedFrames();

}  // namespace task::detail
