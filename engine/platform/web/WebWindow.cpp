// The browser's window: the page's canvas with a WebGL2 context, and its mouse, touch, key,
// visibility and resize events. The canvas fills the page at the device's pixel ratio; the
// safe area comes from the page's insets (CSS env(safe-area-inset-*), read by the page).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "Window.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
// A CSS selector: sizing, context creation and the canvas callbacks all find the element through
// it.
constexpr const char* CANVAS = "#canvas";

// The page's safe-area insets in CSS pixels: left, top, right, bottom (0 where the page says none).
EM_JS(double, hf_page_inset, (int side), {
    var f = Module["safeAreaInsets"];
    var v = f ? f() : null;
    return v ? (v[side] || 0) : 0;
});

// Browsers start audio only after a user gesture: resume the OpenAL contexts on the first one.
EM_JS(void, hf_resume_audio, (), {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        // Contexts that already run are left alone.
        if (c && c.audioCtx && c.audioCtx.state !== "running") c.audioCtx.resume();
    }
});

// Takes the DOM's code string, which names the physical key and not the character it types, so the
// result does not depend on the keyboard layout.
KeyCode KeyCodeFromDom(std::string_view code) {
    // The length is checked before code[3] is read. "KeyC" gives A + 2.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        // "F12" builds up 1, then 12. A non-digit sets n to -100, and a digit after it only takes
        // n further down, so such strings fail the range test, as "F0" and "F13" do.
        for (char c : code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -100;
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    struct Named { std::string_view dom; KeyCode key; };
    static constexpr Named NAMES[] = {
        {"Space", KeyCode::Space}, {"Enter", KeyCode::Return}, {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab}, {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow}, {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow},
        {"ShiftLeft", KeyCode::LeftShift}, {"ShiftRight", KeyCode::RightShift}, {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl}, {"AltLeft", KeyCode::LeftAlt}, {"AltRight", KeyCode::RightAlt},
    };
    for (const Named& n : NAMES)
        if (n.dom == code) return n.key;
    // OnKey takes None as the sign to leave the key to the browser.
    return KeyCode::None;
}

}  // namespace

// Event state of one window, handed to its callbacks (they run between frames, on the one thread).
struct WebEvents {
    // Canvas size in device pixels, written by FitCanvas. The Window's own copies follow only when
    // UpdateDrawableSize runs.
    int drawW = 0, drawH = 0;
    double dpr = 1;
    // insetsDirty starts true so that the first PollEvents sets the safe area even without a
    // resize.
    bool resized = false, insetsDirty = true;
    // Only the latest change counts: hidden and then shown between two polls leaves -1.
    int pauseChange = 0;  // +1 hidden, -1 shown, 0 none since the last poll
    long touchId = -1;    // the finger that acts as the primary button
    bool audioResumed = false;

    // Converts CSS pixels from the top left to device pixels from the bottom left. With dpr 2 and
    // drawH 1600, the point (10, 100) becomes (20, 1400).
    Vector2 ToDrawable(double cssX, double cssY) const {
        return {static_cast<float>(cssX * dpr), static_cast<float>(drawH - cssY * dpr)};
    }
    // Called from the press handlers (mouse down, touch start, key down), because browsers accept
    // the resume only as part of a user gesture. The flag limits it to once per window.
    void Gesture() {
        if (audioResumed) return;
        audioResumed = true;
        hf_resume_audio();
    }
};

namespace {
WebEvents& Of(void* user) { return *static_cast<WebEvents*>(user); }

// Matches the canvas's drawing buffer to its size on the page and raises resized for the next
// PollEvents. Create calls it once, and OnResize calls it afterwards.
void FitCanvas(WebEvents& events) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
    events.dpr = emscripten_get_device_pixel_ratio();
    // A CSS width of 412.5 at ratio 2 gives 825. The lower limit of 1 covers a canvas that has no
    // size on the page.
    int w = std::max(1, static_cast<int>(std::lround(cssW * events.dpr)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * events.dpr)));
    // Setting a canvas's size clears its contents, even when the size is the same, so an unchanged
    // size stops here.
    if (w == events.drawW && h == events.drawH) return;
    emscripten_set_canvas_element_size(CANVAS, w, h);
    events.drawW = w;
    events.drawH = h;
    events.resized = true;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebEvents& events = Of(user);
    InputEvent ev;
    ev.position = events.ToDrawable(e->targetX, e->targetY);
    // The DOM numbers buttons left 0, middle 1, right 2, while Input gets right as 1 and
    // everything else but left as 2.
    ev.button = e->button == 0 ? 0 : e->button == 2 ? 1 : 2;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        ev.kind = InputEvent::Kind::PointerDown;
        events.Gesture();
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        ev.kind = InputEvent::Kind::PointerUp;
    } else {
        ev.kind = InputEvent::Kind::PointerMove;
    }
    Input::Feed(ev);
    return EM_TRUE;
}

// Feeds each changed finger as a finger event. The finger that holds touchId is also fed as
// pointer events with button 0, from its touch down to its release.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebEvents& events = Of(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not change, and feeding those would repeat their
        // last event.
        if (!t.isChanged) continue;
        bool start = type == EMSCRIPTEN_EVENT_TOUCHSTART;
        // Every finger as itself, for the touch readers; the first one also drives the pointer.
        InputEvent finger;
        // An ended and a cancelled touch both become FingerUp, so no finger stays down after the
        // browser takes the touch over.
        finger.kind = start                               ? InputEvent::Kind::FingerDown
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEvent::Kind::FingerMove
                                                           : InputEvent::Kind::FingerUp;
        finger.position = events.ToDrawable(t.targetX, t.targetY);
        finger.finger = static_cast<int>(t.identifier);
        Input::Feed(finger);
        // The role is free only while touchId is -1. When the primary finger lifts, one already
        // resting on the screen does not inherit it; the next touch to start does.
        if (start && events.touchId < 0) events.touchId = t.identifier;
        if (t.identifier != events.touchId) continue;
        // The move is fed ahead of the press or release, so the pointer is already at the finger's
        // place when the button changes.
        InputEvent move;
        move.kind = InputEvent::Kind::PointerMove;
        move.position = events.ToDrawable(t.targetX, t.targetY);
        Input::Feed(move);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) continue;
        InputEvent ev = move;
        ev.kind = start ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        Input::Feed(ev);
        if (start) events.Gesture();
        else events.touchId = -1;
    }
    // Keeps the browser from also sending the emulated mouse events and scrolling the page.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    WebEvents& events = Of(user);
    // EM_TRUE tells the browser the key was handled, so holding a key triggers none of its default
    // actions.
    if (e->repeat) return EM_TRUE;
    KeyCode k = KeyCodeFromDom(e->code);
    if (k == KeyCode::None) return EM_FALSE;  // the browser's own keys (reload, zoom...) still work
    InputEvent ev;
    ev.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    ev.key = k;
    Input::Feed(ev);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) events.Gesture();
    return EM_TRUE;
}

// Only notes the change; PollEvents passes it to the Runtime, so pausing happens at a fixed point
// of the frame.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    WebEvents& events = Of(user);
    events.pauseChange = e->hidden ? 1 : -1;
    return EM_FALSE;
}

// The insets are marked for reading again even when FitCanvas finds the size unchanged.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    WebEvents& events = Of(user);
    FitCanvas(events);
    events.insetsDirty = true;
    return EM_FALSE;
}
// Registers (or, with on false, removes) the window's callbacks.
void SetCallbacks(void* events, bool on) {
    // Registering a null callback removes the earlier one, so the same calls below serve for both
    // directions.
    auto mouse = on ? OnMouse : nullptr;
    auto touch = on ? OnTouch : nullptr;
    auto key = on ? OnKey : nullptr;
    emscripten_set_mousedown_callback(CANVAS, events, EM_TRUE, mouse);
    // Listening on the whole document catches a button released outside the canvas, which would
    // otherwise look held down.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, events, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(CANVAS, events, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(CANVAS, events, EM_TRUE, touch);
    emscripten_set_touchmove_callback(CANVAS, events, EM_TRUE, touch);
    emscripten_set_touchend_callback(CANVAS, events, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(CANVAS, events, EM_TRUE, touch);
    // Key events are taken from the window, so the canvas does not need the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, events, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, events, EM_TRUE, key);
    emscripten_set_visibilitychange_callback(events, EM_TRUE, on ? OnVisibility : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, events, EM_TRUE, on ? OnResize : nullptr);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDef& def, std::string* error) {
    auto events = std::make_unique<WebEvents>();
    // The canvas gets its size before the context is created, and UpdateDrawableSize later copies
    // the numbers found here.
    FitCanvas(*events);
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // WebGL 2 is the browser's counterpart of GLES 3.0.
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // Without an alpha channel, alpha values left by the drawing cannot let the page show through
    // the canvas.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    // WebGL only takes antialiasing as on or off, so requests for 2 and 4 samples are the same
    // here.
    attrs.antialias = def.msaa > 1 ? EM_TRUE : EM_FALSE;
    // Screenshots read the drawing buffer after the frame.
    attrs.preserveDrawingBuffer = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(CANVAS, &attrs);
    if (ctx <= 0) {
        if (error) *error = fmt::format("the browser gives no WebGL2 context (error {})", static_cast<int>(ctx));
        // events still belongs to the unique_ptr at this point and is freed on return.
        return nullptr;
    }
    emscripten_webgl_make_context_current(ctx);
    std::unique_ptr<Window> win(new Window());
    // The handle is an integer carried in the pointer-sized field; the other methods cast it back
    // the same way.
    win->_context = reinterpret_cast<void*>(static_cast<intptr_t>(ctx));
    // From here the raw pointer in _window owns the state, and the destructor deletes it.
    win->_window = events.release();  // the window's event state, handed to its callbacks
    win->UpdateDrawableSize();
    Graphics::AttachContext(0, win->_drawW, win->_drawH);

    // Registered last, once the window and its context are fully set up.
    SetCallbacks(win->_window, true);
    return win;
}

Window::~Window() {
    if (_window) {
        // The callbacks hold a pointer to the event state, so they are removed before it is
        // deleted.
        SetCallbacks(nullptr, false);
        delete static_cast<WebEvents*>(_window);
    }
    Graphics::DetachContext();
    if (_context)
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(_context)));
}

// Window and drawable size are the same here, because ToDrawable has already scaled the positions.
void Window::UpdateDrawableSize() {
    const WebEvents& events = Of(_window);
    _drawW = _winW = events.drawW;
    _drawH = _winH = events.drawH;
    // CSS pixels are 1/96 inch by definition; the ratio makes them device pixels.
    Screen::SetDpi(static_cast<float>(96.0 * events.dpr));
}

bool Window::MakeCurrent() {
    return emscripten_webgl_make_context_current(
               static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(_context))) == EMSCRIPTEN_RESULT_SUCCESS;
}

// The browser shows the canvas when the frame's callback returns.
void Window::Present() {}

// Applies what the callbacks noted since the last call; input is not handled here, as the
// callbacks feed it directly. The resize comes before the insets because the safe area is computed
// from the new _drawW and _drawH.
void Window::PollEvents(Runtime& runtime) {
    WebEvents& events = Of(_window);
    if (events.pauseChange != 0) {
        runtime.SetPaused(events.pauseChange > 0);
        events.pauseChange = 0;
    }
    if (events.resized) {
        events.resized = false;
        UpdateDrawableSize();
        Graphics::SetScreenFramebuffer(0, _drawW, _drawH);
        events.insetsDirty = true;
    }
    if (events.insetsDirty) {
        events.insetsDirty = false;
        // The page reports insets in CSS pixels, while the safe area is in device pixels.
        double d = events.dpr;
        float l = static_cast<float>(hf_page_inset(0) * d), t = static_cast<float>(hf_page_inset(1) * d);
        float r = static_cast<float>(hf_page_inset(2) * d), b = static_cast<float>(hf_page_inset(3) * d);
        float w = static_cast<float>(_drawW), h = static_cast<float>(_drawH);
        // The origin is the bottom left, so the bottom inset becomes y. With h 1600, top 94 and
        // bottom 68, the area starts at 68 and is 1438 high. Insets larger than the canvas still
        // leave a size of 1.
        Screen::SetSafeArea({l, b, std::max(1.0f, w - l - r), std::max(1.0f, h - t - b)});
    }
}

}  // namespace engine
