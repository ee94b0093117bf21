#pragma once
// Engine input events for tests, fed as the platform layer would: pointer moves, presses and
// releases in pixels from the bottom left, and keys.
#include "engine/input/Input.h"

namespace hftest {

inline void Pointer(engine::InputEvent::Kind kind, engine::Vector2 at, int button = 0) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button = button;
    engine::Input::Feed(e);
}
inline void Press(engine::Vector2 at, int button = 0) { Pointer(engine::InputEvent::Kind::PointerDown, at, button); }
inline void Release(engine::Vector2 at, int button = 0) { Pointer(engine::InputEvent::Kind::PointerUp, at, button); }
inline void Move(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerMove, at); }
inline void Key(engine::KeyCode k, bool down) {
    engine::InputEvent e;
    e.kind = down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
    e.key = k;
    engine::Input::Feed(e);
}

}  // namespace hftest
