#pragma once
// Making and combining tasks: waits on game time, unscaled time, frames and conditions, resumed
// in the frame loop's routine phase; completed tasks; WhenAll; a stream's first value.
#include <functional>
#include <stdexcept>
#include <vector>

#include "libs/rx/Observable.h"
#include "libs/task/CancellationToken.h"
#include "libs/task/Task.h"
#include "libs/task/TaskCompletionSource.h"

namespace task {

// Ends after `seconds` of game time (scaled by the time scale).
Task<void> Delay(float seconds, CancellationToken token = {});
// Ends after `seconds` of unscaled time.
Task<void> DelayRealtime(float seconds, CancellationToken token = {});
// Ends in the next frame.
Task<void> NextFrame(CancellationToken token = {});
// Ends `frames` frames later.
Task<void> DelayFrames(int frames, CancellationToken token = {});
// Ends as soon as `condition` is true: tested now, then once per frame.
Task<void> WaitUntil(std::function<bool()> condition, CancellationToken token = {});

Task<void> CompletedTask();
template <class T>
Task<T> FromResult(T value) {
    TaskCompletionSource<T> tcs;
    tcs.TrySetResult(std::move(value));
    return tcs.GetTask();
}
Task<void> FromException(std::exception_ptr e);

// Ends when every task has ended; rethrows the first failure (in list order) after all end.
Task<void> WhenAll(std::vector<Task<void>> tasks);
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks);

// The first value of `stream`; fails if it completes without one.
template <class T>
Task<T> FirstValue(rx::Observable<T> stream);

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<T> values;
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            values.push_back(co_await t);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return values;
}

template <class T>
Task<T> FirstValue(rx::Observable<T> stream) {
    TaskCompletionSource<T> tcs;
    stream.First().Subscribe(
        [tcs](const T& v) mutable { tcs.TrySetResult(v); },
        [tcs]() mutable { tcs.TrySetException(std::make_exception_ptr(std::runtime_error("the stream ended without a value"))); },
        [tcs](std::exception_ptr e) mutable { tcs.TrySetException(e); });
    return tcs.GetTask();
}

}  // namespace task
