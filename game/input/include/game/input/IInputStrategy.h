#pragma once
// IInputStrategy: where the input facade's seven reads come from (the engine, a gate, a replay).
#include "engine/core/math/Vector3.h"
#include "engine/input/KeyCode.h"

namespace hayfield {

class IInputStrategy {
public:
    virtual ~IInputStrategy() = default;
    // Pixels from the bottom left, z = 0.
    virtual engine::Vector3 mousePosition() = 0;
    virtual bool GetMouseButton(int button) = 0;
    virtual bool GetMouseButtonDown(int button) = 0;
    virtual bool GetMouseButtonUp(int button) = 0;
    virtual bool GetKey(engine::KeyCode key) = 0;
    virtual bool GetKeyDown(engine::KeyCode key) = 0;
    virtual bool GetKeyUp(engine::KeyCode key) = 0;
};

// Every read straight from the engine.
class DefaultInputStrategy : public IInputStrategy {
public:
    // The engine's pointer; in a frame where the primary button went down, where it went down,
    // so a pointer that moved on within the same frame does not drag the press along.
    static engine::Vector3 EngineMousePosition();

    engine::Vector3 mousePosition() override { return EngineMousePosition(); }
    bool GetMouseButton(int button) override;
    bool GetMouseButtonDown(int button) override;
    bool GetMouseButtonUp(int button) override;
    bool GetKey(engine::KeyCode key) override;
    bool GetKeyDown(engine::KeyCode key) override;
    bool GetKeyUp(engine::KeyCode key) override;
};

// Button reads count only for a press that landed on the UIBase element (button 0 whatever the
// argument); no UIBase: no press. Position and keys from the engine.
class InputBlockedByUIStrategy : public DefaultInputStrategy {
public:
    bool GetMouseButton(int button) override;
    bool GetMouseButtonDown(int button) override;
    bool GetMouseButtonUp(int button) override;
};

}  // namespace hayfield
