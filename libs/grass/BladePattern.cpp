#include "BladePattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture2D.h"

namespace grass {

namespace {
// A stable per-cell random number in 0..1 (cells wrap at the tile's edge).
float Hash(int x, int y, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}
}  // namespace

const std::shared_ptr<engine::Texture2D>& BladePattern::texture() {
    if (_texture) return _texture;
    constexpr int N = CELLS * TEXELS_PER_CELL;
    auto tex = std::make_shared<engine::Texture2D>(N, N, engine::TextureFormat::RGBA32, false);
    tex->SetWrapMode(engine::WrapMode::Repeat);
    tex->SetFilterMode(engine::FilterMode::Bilinear);
    auto& px = tex->pixels();
    uint8_t tallest = 0;
    for (int ty = 0; ty < N; ++ty)
        for (int tx = 0; tx < N; ++tx) {
            float px_ = (static_cast<float>(tx) + 0.5f) / TEXELS_PER_CELL, py = (static_cast<float>(ty) + 0.5f) / TEXELS_PER_CELL;
            int cx = tx / TEXELS_PER_CELL, cy = ty / TEXELS_PER_CELL;
            float best = 0, tint = 0;
            // Each blade is a cone on a jittered cell grid; the surface is the tallest cone here.
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    int gx = cx + ox, gy = cy + oy;
                    int wx = (gx + CELLS) % CELLS, wy = (gy + CELLS) % CELLS;
                    float bx = static_cast<float>(gx) + 0.5f + (Hash(wx, wy, 1) - 0.5f) * 0.8f;
                    float by = static_cast<float>(gy) + 0.5f + (Hash(wx, wy, 2) - 0.5f) * 0.8f;
                    float r = Hash(wx, wy, 3);
                    float top = 0.55f + 0.45f * r;
                    float d = std::hypot(px_ - bx, py - by) / 0.78f;
                    if (d >= 1) continue;
                    float h = top * (1 - std::pow(d, 1.25f));
                    if (h > best) {
                        best = h;
                        tint = r;
                    }
                }
            uint8_t* p = &px[(static_cast<size_t>(ty) * N + tx) * 4];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(best, 0.0f, 1.0f) * 255));
            tallest = std::max(tallest, p[0]);
            p[1] = static_cast<uint8_t>(std::lround(tint * 255));
            p[2] = 0;
            p[3] = 255;
        }
    tex->Apply();
    _texture = tex;
    _tallest = static_cast<float>(tallest) / 255.0f;
    return _texture;
}

float BladePattern::tallest() {
    texture();
    return _tallest;
}

}  // namespace grass
