#pragma once
// CancellationTokenSource: cancels the tokens it hands out. Waits notice it on their next check
// in the frame loop.
#include <memory>

#include "libs/task/CancellationToken.h"

namespace task {

class CancellationTokenSource {
public:
    CancellationTokenSource() : _state(std::make_shared<detail::CancelState>()) {}
    CancellationToken Token() const { return CancellationToken(_state); }
    void Cancel() { _state->cancelled = true; }
    bool IsCancellationRequested() const { return _state->cancelled; }

private:
    std::shared_ptr<detail::CancelState> _state;
};

}  // namespace task
