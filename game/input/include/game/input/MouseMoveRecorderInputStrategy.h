#pragma once
// Records the pointer position once per frame (game time) in two screen-size independent forms
// and replays it by interpolating between samples on the current screen. Buttons and keys always
// come from the engine.
#include <vector>

#include "game/input/MouseRecords.h"
#include "game/input/RecorderInputStrategy.h"

namespace hayfield {

// Which stored form a replay turns back into pixels.
enum class MouseMoveRecorderSimulatePositionType { Viewport = 0, Fixed = 1 };

class MouseMoveRecorderInputStrategy : public RecorderInputStrategy<MouseMoveRecord> {
public:
    explicit MouseMoveRecorderInputStrategy(MouseMoveRecorderSimulatePositionType simulatePositionType)
        : _simulatePositionType(simulatePositionType) {}

    // Screen positions on the current screen (Screen::width / height at the call).
    static engine::Vector2 MousePositionToViewportPosition(engine::Vector3 p);
    static engine::Vector3 ViewportPositionToMousePosition(engine::Vector2 v);
    static engine::Vector2 ViewportPositionToFixedPosition(engine::Vector2 v);
    static engine::Vector2 FixedPositionToViewportPosition(engine::Vector2 f);
    static engine::Vector2 MousePositionToFixedPosition(engine::Vector3 p);
    static engine::Vector3 FixedPositionToMousePosition(engine::Vector2 f);

    // The replayed position while a replay runs over samples, else the engine's.
    engine::Vector3 GetMousePosition() const;

    engine::Vector3 mousePosition() override { return GetMousePosition(); }
    bool GetMouseButton(int button) override { return _engine.GetMouseButton(button); }
    bool GetMouseButtonDown(int button) override { return _engine.GetMouseButtonDown(button); }
    bool GetMouseButtonUp(int button) override { return _engine.GetMouseButtonUp(button); }
    bool GetKey(engine::KeyCode key) override { return _engine.GetKey(key); }
    bool GetKeyDown(engine::KeyCode key) override { return _engine.GetKeyDown(key); }
    bool GetKeyUp(engine::KeyCode key) override { return _engine.GetKeyUp(key); }

    void SimulateStep(float frameStep) override;

private:
    MouseMoveRecord Sample() override;
    void ResetReplay() override;
    engine::Vector3 PixelsOf(const MouseMoveRecord& r) const;

    MouseMoveRecorderSimulatePositionType _simulatePositionType;
    engine::Vector3 _currentMousePosition;
    DefaultInputStrategy _engine;
};

}  // namespace hayfield
