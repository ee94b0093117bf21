/*
 * Queues raw input events and turns them, once per frame, into the button, key and touch state
 * that the getters read. Feed only appends; BeginFrame clears the one-frame down and up flags,
 * replays the queue in order and rebuilds the touch list. All of it lives in one State service of
 * the current runtime. The module's hooks run BeginFrame before EventSystem::Process, so pointer
 * events are sent from this frame's state.
 */
#include "engine/input/Input.h"

#include <array>
#include <bitset>

#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"

namespace engine {

namespace {
constexpr int BUTTONS = 3;
constexpr size_t KEYS = static_cast<size_t>(KeyCode::Count);

struct State {
    std::vector<InputEvent> queue;
    Vector2 pointer;
    std::array<bool, BUTTONS> held{}, down{}, up{};
    // An entry here means something only while the matching down or up flag is set; the getters
    // fall back to the pointer otherwise.
    std::array<Vector2, BUTTONS> downAt{}, upAt{};
    std::bitset<KEYS> keyHeld, keyDown, keyUp;
    std::vector<Touch> touches;
    std::vector<Touch> fingers;  // on a touch screen, kept from frame to frame
};
// One per runtime: a new runtime starts with no keys or buttons held.
State& S() { return Runtime::Get().Service<State>(); }

// The variable exists for its initialiser, which registers the module during static
// initialisation. Hooks with lower numbers run first: BeginFrame at -100, then pointer events at
// 100. A runtime without an event system skips the second step.
const bool g_installed = [] {
    Runtime::RegisterModule("input", [](Runtime& rt) {
        rt.AddHook(FramePhase::Input, [] { Input::BeginFrame(); }, -100);
        rt.AddHook(FramePhase::Input, [] {
            if (EventSystem* es = Runtime::Get().FindService<EventSystem>()) es->Process();
        }, 100);
    });
    return true;
}();
}  // namespace

Vector2 Input::mousePosition() { return S().pointer; }
// The range check comes first, so an unknown button reads as not pressed instead of indexing
// outside the array.
bool Input::GetMouseButton(int b) { return b >= 0 && b < BUTTONS && S().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < BUTTONS && S().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < BUTTONS && S().up[static_cast<size_t>(b)]; }
Vector2 Input::buttonDownPosition(int b) {
    return b >= 0 && b < BUTTONS && S().down[static_cast<size_t>(b)] ? S().downAt[static_cast<size_t>(b)] : S().pointer;
}
Vector2 Input::buttonUpPosition(int b) {
    return b >= 0 && b < BUTTONS && S().up[static_cast<size_t>(b)] ? S().upAt[static_cast<size_t>(b)] : S().pointer;
}
// bitset::test throws std::out_of_range for a code of KeyCode::Count or above.
bool Input::GetKey(KeyCode k) { return S().keyHeld.test(static_cast<size_t>(k)); }
bool Input::GetKeyDown(KeyCode k) { return S().keyDown.test(static_cast<size_t>(k)); }
bool Input::GetKeyUp(KeyCode k) { return S().keyUp.test(static_cast<size_t>(k)); }
bool Input::anyKeyDown() { return S().keyDown.any() || S().down[0] || S().down[1] || S().down[2]; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// Throws std::out_of_range unless i is from 0 to touchCount() - 1; a negative index becomes a huge
// size_t and fails the same check.
Touch Input::GetTouch(int i) { return S().touches.at(static_cast<size_t>(i)); }
bool Input::touchesFromScreen() { return !S().fingers.empty(); }

void Input::Feed(const InputEvent& e) { S().queue.push_back(e); }

void Input::BeginFrame() {
    State& s = S();
    s.down = {};
    s.up = {};
    s.keyDown.reset();
    s.keyUp.reset();
    // Taken before the replay, because the touch phases below compare the start of the frame with
    // its end.
    bool wasTouching = s.held[0];
    Vector2 before = s.pointer;
    bool began = false, ended = false;
    // A lifted finger stays listed as Ended for one frame so that readers can see it, and is
    // dropped here at the start of the next.
    std::erase_if(s.fingers, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : s.fingers) t.phase = Touch::Phase::Stationary;
    auto finger = [&s](int id) -> Touch* {
        for (Touch& t : s.fingers)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    for (const InputEvent& e : s.queue) {
        // Any button outside 0 to 2 is treated as the left one, so button 7 acts as button 0.
        size_t b = static_cast<size_t>(e.button < 0 || e.button >= BUTTONS ? 0 : e.button);
        size_t k = static_cast<size_t>(e.key);
        switch (e.kind) {
            case InputEvent::Kind::PointerMove: s.pointer = e.position; break;
            case InputEvent::Kind::PointerDown:
                s.pointer = e.position;
                // Only the first press of a frame is recorded, and a repeated down while held is
                // not a new press. With down at (10,10), up, then down at (50,50) in one frame,
                // downAt stays (10,10) and the button ends up held.
                if (!s.held[b] && !s.down[b]) {
                    s.down[b] = true;
                    s.downAt[b] = e.position;
                }
                s.held[b] = true;
                if (b == 0) began = true;
                break;
            case InputEvent::Kind::PointerUp:
                s.pointer = e.position;
                // A release without a held button sets no flag.
                if (s.held[b] && !s.up[b]) {
                    s.up[b] = true;
                    s.upAt[b] = e.position;
                }
                s.held[b] = false;
                if (b == 0) ended = true;
                break;
            case InputEvent::Kind::KeyDown:
                // Code 0 means no key, and codes from KEYS up would make the bitsets throw.
                if (k == 0 || k >= KEYS) break;
                // Repeated KeyDown events for a key that is still held do not count as new
                // presses.
                if (!s.keyHeld.test(k)) s.keyDown.set(k);
                s.keyHeld.set(k);
                break;
            case InputEvent::Kind::KeyUp:
                if (k == 0 || k >= KEYS) break;
                if (s.keyHeld.test(k)) s.keyUp.set(k);
                s.keyHeld.reset(k);
                break;
            case InputEvent::Kind::FingerDown:
                if (Touch* t = finger(e.finger)) {
                    t->position = e.position;
                } else {
                    s.fingers.push_back({e.finger, e.position, Touch::Phase::Began});
                }
                break;
            case InputEvent::Kind::FingerMove:
                if (Touch* t = finger(e.finger)) {
                    t->position = e.position;
                    // A finger that lands and moves in the same frame stays Began, so its start is
                    // not lost.
                    if (t->phase == Touch::Phase::Stationary) t->phase = Touch::Phase::Moved;
                }
                break;
            case InputEvent::Kind::FingerUp:
                if (Touch* t = finger(e.finger)) {
                    t->position = e.position;
                    t->phase = Touch::Phase::Ended;
                }
                break;
        }
    }
    s.queue.clear();
    s.touches.clear();
    if (!s.fingers.empty()) {
        s.touches = s.fingers;
        return;
    }
    // Without a touch screen the left button stands in for a single touch.
    if (began || ended || wasTouching || s.held[0]) {
        Touch t;
        t.position = s.pointer;
        // A new touch reports where the press happened: down at (10,10) followed by a move to
        // (40,10) in the same frame gives Began at (10,10).
        if (began && !wasTouching) {
            t.phase = Touch::Phase::Began;
            t.position = s.downAt[0];
        } else if (ended || !s.held[0]) {
            t.phase = Touch::Phase::Ended;
        } else {
            t.phase = (before == s.pointer) ? Touch::Phase::Stationary : Touch::Phase::Moved;
        }
        if (s.held[0] || began || ended) s.touches.push_back(t);
    }
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
