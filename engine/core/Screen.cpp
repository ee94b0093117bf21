/*
 * Holds the current runtime's screen size, safe area and dpi, and tells listeners when the size or
 * safe area changes. The setters compare with the stored value first, so setting the same value
 * again notifies no one.
 */
#include "engine/core/Screen.h"

#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
struct Listener {
    int id;
    std::function<void()> fn;
};
// Starts at the runtime's size, all of it safe, until a window or a test says otherwise.
struct ScreenState {
    int w = Runtime::Get().options().width, h = Runtime::Get().options().height;
    // Computed from w and h, which must stay declared above it because members initialise in
    // declaration order.
    Rect safe{0, 0, static_cast<float>(w), static_cast<float>(h)};
    float dpi = 160.0f;
    std::vector<Listener> listeners;
    int nextListener = 1;
};
ScreenState& S() { return Runtime::Get().Service<ScreenState>(); }
std::vector<Listener>& Listeners() { return S().listeners; }

void NotifyChanged() {
    // A listener may add or remove listeners while it runs.
    std::vector<Listener> now = Listeners();
    // Each listener is looked up again before its call: if listener 1 removes listener 2, then 2
    // is skipped. One added meanwhile first hears of the next change.
    for (const Listener& l : now) {
        auto& live = Listeners();
        bool stillThere = false;
        for (const Listener& x : live) stillThere = stillThere || x.id == l.id;
        if (stillThere && l.fn) l.fn();
    }
}
}  // namespace

int Screen::width() { return S().w; }
int Screen::height() { return S().h; }
Rect Screen::safeArea() { return S().safe; }
// Leaves the safe area as it is; SetSafeArea changes that separately.
void Screen::SetSize(int w, int h) {
    auto& s = S();
    if (s.w == w && s.h == h) return;
    s.w = w;
    s.h = h;
    NotifyChanged();
}
void Screen::SetSafeArea(Rect r) {
    auto& s = S();
    if (s.safe == r) return;
    s.safe = r;
    NotifyChanged();
}
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) {
    // Zero and negative values are ignored, and a new dpi does not notify listeners.
    if (dpi > 0) S().dpi = dpi;
}

int Screen::AddChangeListener(std::function<void()> fn) {
    int id = S().nextListener++;
    Listeners().push_back({id, std::move(fn)});
    return id;
}

void Screen::RemoveChangeListener(int id) {
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
