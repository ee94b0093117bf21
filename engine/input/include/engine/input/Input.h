#pragma once
// Per-frame input state. Sources (the SDL window, an input script, tests) feed events; the frame
// loop turns them into this frame's state in FramePhase::Input, before pointer events are sent.
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct Touch {
    int fingerId = 0;
    Vector2 position;
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

// One raw event from a source. Positions are pixels, x from the left, y from the bottom.
struct InputEvent {
    enum class Kind { PointerMove, PointerDown, PointerUp, KeyDown, KeyUp, FingerDown, FingerMove, FingerUp } kind =
        Kind::PointerMove;
    Vector2 position;
    int button = 0;  // 0 left (the touch), 1 right, 2 middle
    KeyCode key = KeyCode::None;
    int finger = 0;  // Finger*: which finger of a touch screen
};

class Input {
public:
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Where the button went down / up this frame, from the event itself (the pointer may have
    // moved on before the frame began); the pointer position when it did not.
    static Vector2 buttonDownPosition(int button);
    static Vector2 buttonUpPosition(int button);
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKeyDown();
    // Touches: the fingers on a touch screen, else the left mouse button standing in for one.
    static int touchCount();
    static Touch GetTouch(int index);
    // True when this frame's touches are fingers on a touch screen (not the mouse's stand-in).
    static bool touchesFromScreen();

    // Queues an event for the next frame's state (sources call this).
    static void Feed(const InputEvent& e);
    // Turns queued events into this frame's state; the frame loop calls it once per frame.
    static void BeginFrame();
    // Forgets all state and queued events (a new runtime, a test).
    static void Reset();
};

}  // namespace engine
