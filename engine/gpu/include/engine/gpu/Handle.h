#pragma once
// A GL object name and the context generation it belongs to (the base of every GPU object).
#include "engine/gpu/Device.h"

namespace engine::gpu {

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // The name when it belongs to the current context, else 0.
    unsigned name() const { return live() ? _name : 0; }
    bool live() const { return _name && _generation && _generation == generation(); }

protected:
    // Forgets a name from a context that is gone; true when there is none for this context.
    bool Stale() {
        if (_name && _generation != generation()) _name = 0;
        return !_name;
    }
    void Adopt(unsigned name) {
        _name = name;
        _generation = generation();
    }
    unsigned _name = 0, _generation = 0;
};

}  // namespace engine::gpu
