#include "engine/core/Screen.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
int g_w = 540, g_h = 960;
Rect g_safe{0, 0, 540, 960};
float g_dpi = 160.0f;

struct Listener {
    int id;
    std::function<void()> fn;
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> l;
    return l;
}
int g_nextListener = 1;

void NotifyChanged() {
    // A listener may add or remove listeners while it runs.
    std::vector<Listener> now = Listeners();
    for (const Listener& l : now) {
        auto& live = Listeners();
        bool stillThere = false;
        for (const Listener& x : live) stillThere = stillThere || x.id == l.id;
        if (stillThere && l.fn) l.fn();
    }
}
}  // namespace

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
Rect Screen::safeArea() { return g_safe; }
void Screen::SetSize(int w, int h) {
    if (g_w == w && g_h == h) return;
    g_w = w;
    g_h = h;
    NotifyChanged();
}
void Screen::SetSafeArea(Rect r) {
    if (g_safe == r) return;
    g_safe = r;
    NotifyChanged();
}
float Screen::dpi() { return g_dpi; }
void Screen::SetDpi(float dpi) {
    if (dpi > 0) g_dpi = dpi;
}

int Screen::AddChangeListener(std::function<void()> fn) {
    int id = g_nextListener++;
    Listeners().push_back({id, std::move(fn)});
    return id;
}

void Screen::RemoveChangeListener(int id) {
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
