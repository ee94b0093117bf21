#pragma once
// Task<T>: an awaitable result of a C++20 coroutine, on the main thread. A task coroutine runs at
// once up to its first wait; what awaits it resumes when it ends, inside the frame loop. An
// exception ends the task and is rethrown to every awaiter; one nobody observes is logged.
// A coroutine that is a member function of an engine object (or binds one with BindTo) never
// resumes after that object is destroyed: it is dropped and its task ends as cancelled.
// GCC 12 destroys a temporary that owns resources twice when it is made inside a co_await
// operand (a lambda capturing a shared_ptr, say): capture pointers / references there, or name
// the lambda first. Lambdas that are coroutines must outlive their frames: call named lambdas.
#include "engine/core/Coroutine.h"
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "libs/task/detail/TaskCore.h"

namespace task {

template <class T>
class TaskCompletionSource;

template <class T = void>
class Task {
public:
    struct promise_type : detail::PromiseBase, detail::PromiseReturn<T> {
        template <class... A>
        explicit promise_type(A&... a) : detail::PromiseBase(a...) {}
        promise_type() = default;
        Task get_return_object() {
            self = std::coroutine_handle<promise_type>::from_promise(*this);
            keep = this->st;
            state = this->st.get();
            return Task(this->st);
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() { detail::StoreException(*this->st, std::current_exception()); }
    };

    // A completed task (with a default value).
    Task() : _state(std::make_shared<detail::State<T>>()) {
        if constexpr (!std::is_void_v<T>) _state->value.emplace();
        _state->done = true;
    }

    bool IsCompleted() const { return _state->done; }
    bool IsFaulted() const { return _state->done && _state->error && !_state->cancelled; }
    bool IsCanceled() const { return _state->done && _state->cancelled; }
    // The value of a completed task; rethrows its exception. Throws std::logic_error while running.
    decltype(auto) Result() const {
        if (!_state->done) throw std::logic_error("the task has not completed");
        _state->RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*_state->value);
    }
    // The task's exception (null if none); reading it counts as observing it.
    std::exception_ptr Exception() const {
        _state->observed = true;
        return _state->error;
    }
    // Runs on without an awaiter: an exception is logged when it happens.
    void Forget() const;

    struct Awaiter {
        std::shared_ptr<detail::State<T>> st;
        bool await_ready() const noexcept { return st->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            static_assert(std::is_base_of_v<detail::PromiseBase, P>, "tasks are awaited from task coroutines");
            st->waiters.push_back(&h.promise());
            h.promise().waitingOn = st;
        }
        T await_resume() {
            st->RethrowIfFailed();
            if constexpr (!std::is_void_v<T>) return *st->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<detail::State<T>> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::State<T>> _state;
};

namespace detail {
void LogForgotten(StateBase& st);
}

template <class T>
void Task<T>::Forget() const {
    _state->observed = true;
    if (_state->done) {
        detail::LogForgotten(*_state);
        return;
    }
    std::weak_ptr<detail::State<T>> weak = _state;
    _state->callbacks.push_back([weak] {
        if (auto s = weak.lock()) detail::LogForgotten(*s);
    });
}

// co_await BindTo(obj): from here on the coroutine never resumes after `obj` is destroyed.
struct BindTo {
    engine::Object* owner;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        static_assert(std::is_base_of_v<detail::PromiseBase, P>, "BindTo is awaited from task coroutines");
        h.promise().Bind(owner);
        return false;
    }
    void await_resume() const noexcept {}
};

}  // namespace task
