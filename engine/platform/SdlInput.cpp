/*
 * Turns one SDL event at a time into an InputEvent and passes it to Input::Feed. FeedSdlEvent
 * fills in the fields that suit the event type and asks KeyCodeFromSdl for keys; events without a
 * counterpart return before anything is fed. SDL counts y from the top, so positions are flipped
 * on the way.
 */
#include "SdlInput.h"

#include "engine/input/Input.h"

namespace engine {

KeyCode KeyCodeFromSdl(SDL_Keycode k) {
    // The offsets rely on KeyCode listing its letters, digits and function keys consecutively, in
    // SDL's order: SDLK_c lies 2 past SDLK_a and becomes A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
    }
}

void FeedSdlEvent(const SDL_Event& e, float sx, float sy, int drawableWidth, int drawableHeight) {
    // With sy = 2 and a drawable 1920 high, window y 100 becomes 1920 - 200 = 1720.
    auto pos = [&](int x, int y) { return Vector2{x * sx, static_cast<float>(drawableHeight) - y * sy}; };
    // The middle button and any extra buttons share number 2.
    auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
    InputEvent ev;
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Normalized to the window; the drawable fills it.
        ev.kind = e.type == SDL_FINGERDOWN   ? InputEvent::Kind::FingerDown
                  : e.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                           : InputEvent::Kind::FingerMove;
        // A finger at y 0.25 on a drawable 1000 high lands at 750.
        ev.position = {e.tfinger.x * drawableWidth, (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight)};
        ev.finger = static_cast<int>(e.tfinger.fingerId);
        break;
    case SDL_MOUSEMOTION:
        ev.kind = InputEvent::Kind::PointerMove;
        ev.position = pos(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        ev.position = pos(e.button.x, e.button.y);
        ev.button = button(e.button.button);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Repeats of a held key are dropped, so one press gives one KeyDown.
        if (e.key.repeat) return;
        ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        ev.key = KeyCodeFromSdl(e.key.keysym.sym);
        if (ev.key == KeyCode::None) return;
        break;
    default: return;
    }
    Input::Feed(ev);
}

}  // namespace engine
