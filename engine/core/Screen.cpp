#include "engine/core/Screen.h"

namespace engine {

namespace {
int g_w = 540, g_h = 960;
Rect g_safe{0, 0, 540, 960};
float g_dpi = 160.0f;
}  // namespace

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
Rect Screen::safeArea() { return g_safe; }
void Screen::SetSize(int w, int h) {
    g_w = w;
    g_h = h;
}
void Screen::SetSafeArea(Rect r) { g_safe = r; }
float Screen::dpi() { return g_dpi; }
void Screen::SetDpi(float dpi) {
    if (dpi > 0) g_dpi = dpi;
}

}  // namespace engine
