#pragma once
// CancellationToken: the read side of a CancellationTokenSource; waits given a token end with
// OperationCanceledException once it is cancelled. A default token is never cancelled.
#include <memory>
#include <stdexcept>

namespace task {

class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("the operation was cancelled") {}
    using std::runtime_error::runtime_error;
};

namespace detail {
struct CancelState {
    bool cancelled = false;
};
}  // namespace detail

class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }
    bool IsCancellationRequested() const { return _state && _state->cancelled; }
    bool CanBeCancelled() const { return _state != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledException();
    }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::CancelState> _state;
};

}  // namespace task
