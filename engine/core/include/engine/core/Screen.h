#pragma once
// Size of the drawable surface in pixels and the safe area inside it.
#include <functional>

#include "engine/core/math/Vector2.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class Screen {
public:
    static int width();
    static int height();
    // Safe area in pixels, origin bottom left.
    static Rect safeArea();
    static void SetSize(int w, int h);
    static void SetSafeArea(Rect r);
    // Pixels per inch: the display's where the window can read it, else 160 (a phone's baseline).
    static float dpi();
    static void SetDpi(float dpi);

    // Runs `fn` after the size or the safe area changed (a window resized, a phone turned), not
    // every frame. Returns an id for RemoveChangeListener.
    static int AddChangeListener(std::function<void()> fn);
    static void RemoveChangeListener(int id);
};

}  // namespace engine
