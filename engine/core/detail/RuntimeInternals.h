#pragma once
// The runtime's object bookkeeping, for engine/core's own sources: components join and leave the
// update lists as their objects are built and torn down, and destroyed objects wait for the end
// of the frame.
#include "engine/core/Runtime.h"

namespace engine::detail {

struct RuntimeInternals {
    static void Register(Runtime& rt, Component* c) { rt.Register(c); }
    static void Unregister(Runtime& rt, Component* c) { rt.Unregister(c); }
    static void MarkForDestroy(Runtime& rt, Object* o) { rt.MarkForDestroy(o); }
};

}  // namespace engine::detail
