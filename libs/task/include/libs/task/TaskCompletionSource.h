#pragma once
// TaskCompletionSource<T>: a task completed by hand (from a callback, an SDK event, a stream).
#include <exception>
#include <memory>

#include "libs/task/Task.h"

namespace task {

template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(std::make_shared<detail::State<T>>()) {}

    Task<T> GetTask() const { return Task<T>(_state); }

    // Each Try* completes the task once and reports whether it did.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        if (_state->done) return false;
        _state->value.emplace(std::move(value));
        _state->Finish();
        return true;
    }
    template <class U = T>
        requires std::is_void_v<U>
    bool TrySetResult() {
        if (_state->done) return false;
        _state->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (_state->done) return false;
        detail::StoreException(*_state, e);
        _state->Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    std::shared_ptr<detail::State<T>> _state;
};

}  // namespace task
