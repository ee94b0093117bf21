#pragma once
// Batched UI quads: what graphics append and the renderer draws. Internal to the UI module, its
// tests and benchmarks.
#include <cstdint>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"

namespace engine {
class Texture;
class Font;
}  // namespace engine

namespace engine::detail {

// Fragment modes of the UI shader.
enum UIMode { UI_TEXTURED = 0, UI_ROUNDED = 1, UI_GLYPH = 2, UI_GLYPH_SHADOW = 3 };

struct UIVertex {
    float x, y;                  // screen pixels
    float u, v;
    float r, g, b, a;            // fill colour (straight alpha)
    float lx, ly;                // rounded boxes: pixels from the box centre
    float halfW, halfH, radius, softness;
    float br, bg, bb, ba;        // border / outline colour
    float borderWidth, mode, p0, p1;
};

struct UIBatch {
    Texture* texture = nullptr;  // nullptr: white
    Font* font = nullptr;
    int firstIndex = 0, indexCount = 0;
};

// Where a graphic is being drawn: its local-to-screen matrix, inherited alpha and rectangle.
struct UIDrawContext {
    Matrix4x4 toScreen;
    float alpha = 1;
    float pixelScale = 1;  // screen pixels per local unit
    Rect rect;
};

// A rounded box in local units; quads built from it carry its shape for the shader.
struct UIBox {
    Vector2 min, max;
    float radius = 0;
    float softness = 0;     // local units of blur (shadows)
    float borderWidth = 0;  // local units
    Color border = Color::clear();
};

class UIGeometry {
public:
    void Clear();
    // Later quads use this texture / font atlas (a change starts a new batch).
    void SetMaterial(Texture* texture, Font* font);
    // A textured quad between local corners `min`..`max` with vertical colour gradient.
    void AddQuad(const UIDrawContext& ctx, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                 Color bottom, Color top, float mode = UI_TEXTURED, float p0 = 0, float p1 = 0,
                 Color outline = Color::clear());
    // A procedurally rounded box with vertical gradient; the quad grows to hold its soft edge.
    void AddRoundedBox(const UIDrawContext& ctx, const UIBox& box, Color bottom, Color top);

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIBatch> batches;

private:
    void PushIndices();
};

}  // namespace engine::detail
