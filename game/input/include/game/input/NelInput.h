#pragma once
// NelInput: the input facade. Readers that should follow a recording or a gate read here instead
// of the engine; the current strategy answers. The runtime keeps the strategy (shared ownership),
// so an injected strategy outlives whoever injected it; an empty one reads the engine.
#include <memory>

#include "engine/core/math/Vector3.h"
#include "engine/input/KeyCode.h"
#include "game/input/IInputStrategy.h"

namespace hayfield {

class NelInput {
public:
    static engine::Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(engine::KeyCode key);
    static bool GetKeyDown(engine::KeyCode key);
    static bool GetKeyUp(engine::KeyCode key);

    // The next read goes to `strategy`; the previous one is dropped without being disposed.
    static void InjectInputStrategy(std::shared_ptr<IInputStrategy> strategy);
    static std::shared_ptr<IInputStrategy> inputStrategy();
    // The runtime's one DefaultInputStrategy, the facade's first strategy.
    static const std::shared_ptr<IInputStrategy>& defaultStrategy();
};

}  // namespace hayfield
