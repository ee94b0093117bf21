#pragma once
// Records the primary button's held state once per frame (game time) and replays it as held,
// went-down and went-up answers. Keys and the pointer position always come from the engine.
#include <stdexcept>
#include <vector>

#include "game/input/MouseRecords.h"
#include "game/input/RecorderInputStrategy.h"

namespace hayfield {

// A replayed read of a button the recording does not hold (anything but 0).
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class MouseClickRecorderInputStrategy : public RecorderInputStrategy<MouseClickRecord> {
public:
    MouseClickRecorderInputStrategy() = default;

    engine::Vector3 mousePosition() override { return DefaultInputStrategy::EngineMousePosition(); }
    bool GetMouseButton(int button) override;
    bool GetMouseButtonDown(int button) override;
    bool GetMouseButtonUp(int button) override;
    bool GetKey(engine::KeyCode key) override { return _engine.GetKey(key); }
    bool GetKeyDown(engine::KeyCode key) override { return _engine.GetKeyDown(key); }
    bool GetKeyUp(engine::KeyCode key) override { return _engine.GetKeyUp(key); }

    void SimulateStep(float frameStep) override;

private:
    MouseClickRecord Sample() override;
    void ResetReplay() override { _isCurrentFrameMouseDown = _isCurrentFrameMouseUp = _isCurrentFrameMouse = false; }

    bool _isCurrentFrameMouseDown = false;
    bool _isCurrentFrameMouseUp = false;
    bool _isCurrentFrameMouse = false;
    DefaultInputStrategy _engine;
};

}  // namespace hayfield
