/*
 * Bakes a tileable field of grass blades into textures on the CPU. texture() computes blade height
 * and tint once, and the rest derives from its pixels: tallest() gives the peak height, heights()
 * packs neighbouring heights together, and Shaded() colours the field for one set of grass
 * settings. Each result is cached on first use, with Shaded() keeping a bounded list of looks. The
 * tile is 8 cells of 8 texels, so 64 texels a side.
 */
#include "libs/grass/BladePattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture2D.h"

namespace grass {

namespace {
// A stable per-cell random number in 0..1 (cells wrap at the tile's edge).
float Hash(int x, int y, uint32_t salt) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The salt gives one cell
    // several unrelated values; the low 24 bits are divided by their maximum, so both 0 and 1 can
    // occur.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Eases from 0 at e0 to 1 at e1 with flat ends; e0 and e1 must differ.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// How many looks are kept (the oldest goes first): a material holds the texture it was given, so
// one dropped here only costs a bake when it is asked for again.
constexpr size_t KEPT_LOOKS = 16;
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
            // Positions are in cell units at the texel's centre: texel 0 lies at 0.5 / 8 = 0.0625.
            float px_ = (static_cast<float>(tx) + 0.5f) / TEXELS_PER_CELL, py = (static_cast<float>(ty) + 0.5f) / TEXELS_PER_CELL;
            int cx = tx / TEXELS_PER_CELL, cy = ty / TEXELS_PER_CELL;
            float best = 0, tint = 0;
            // Each blade is a cone on a jittered cell grid; the surface is the tallest cone here.
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    int gx = cx + ox, gy = cy + oy;
                    // The hash uses the wrapped cell but the position below uses the unwrapped
                    // one, which makes the tile seamless: left of cell 0, gx is -1 and wx is 7, so
                    // cell 7's blade appears again around x = -0.5.
                    int wx = (gx + CELLS) % CELLS, wy = (gy + CELLS) % CELLS;
                    // The jitter is at most 0.4 either way, keeping a blade centre within 0.1..0.9
                    // of its cell. A blade two cells away is thus at least 1.1 off, beyond the
                    // 0.78 radius, so searching the adjacent cells is enough.
                    float bx = static_cast<float>(gx) + 0.5f + (Hash(wx, wy, 1) - 0.5f) * 0.8f;
                    float by = static_cast<float>(gy) + 0.5f + (Hash(wx, wy, 2) - 0.5f) * 0.8f;
                    float r = Hash(wx, wy, 3);
                    // One random value sets both height (0.55..1) and tint, so taller blades also
                    // carry the higher tint.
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
            // Taken from the rounded byte, so the peak matches what the texture really stores.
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
    // The bake sets `_tallest`; before it the field holds only its default of 1.
    texture();
    return _tallest;
}

// Each texel holds its own height and those to the right, below in row order and diagonal, so one
// read yields the four heights of a 2x2 block. Point filtering keeps them exact, and the modulo
// wraps the last row and column to the first.
const std::shared_ptr<engine::Texture2D>& BladePattern::heights() {
    if (_heights) return _heights;
    constexpr int N = CELLS * TEXELS_PER_CELL;
    const std::vector<uint8_t>& field = texture()->pixels();
    auto tex = std::make_shared<engine::Texture2D>(N, N, engine::TextureFormat::RGBA32, false);
    tex->SetWrapMode(engine::WrapMode::Repeat);
    tex->SetFilterMode(engine::FilterMode::Point);
    auto& px = tex->pixels();
    auto at = [&](int x, int y) { return field[(static_cast<size_t>(y % N) * N + static_cast<size_t>(x % N)) * 4]; };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * N + static_cast<size_t>(x)) * 4];
            p[0] = at(x, y);
            p[1] = at(x + 1, y);
            p[2] = at(x, y + 1);
            p[3] = at(x + 1, y + 1);
        }
    tex->Apply();
    _heights = tex;
    return _heights;
}

BladePattern::Shading BladePattern::Shaded(engine::Color base, engine::Color tip, float cutHeight, float uncut) {
    // The heights have to match exactly, so a value that changes continuously bakes a new look
    // each time. A hit doesn't renew an entry's age.
    for (const Look& l : _looks)
        if (l.base == base && l.tip == tip && l.cutHeight == cutHeight && l.uncut == uncut) return l.shading;
    if (_looks.size() >= KEPT_LOOKS) _looks.erase(_looks.begin());
    const std::vector<uint8_t>& field = texture()->pixels();
    constexpr int N = CELLS * TEXELS_PER_CELL;
    // The grass's colour under unit light, as the blade at this texel shows it: darker and bluer
    // at its foot, tip colour at its top, each blade a touch yellower or bluer; mown grass short
    // and in a lighter, drier green, like fresh stripes.
    const float standing = Mix(cutHeight, 1, uncut);
    const float base3[3] = {base.r, base.g, base.b}, tip3[3] = {tip.r, tip.g, tip.b};
    const float cool[3] = {0.92f, 0.97f, 1.05f}, warm[3] = {1.08f, 1.03f, 0.88f}, dry[3] = {1.02f, 0.98f, 0.8f};
    std::vector<float> colour(static_cast<size_t>(N) * N * 3);
    // Starting at 1 means colours are only ever scaled down. If the peak is 1.25, every channel is
    // divided by 1.25 to fit a byte, and the factor is returned with the texture so the scale can
    // be undone.
    float brightest = 1;
    for (size_t i = 0; i < static_cast<size_t>(N) * N; ++i) {
        const float surface = field[i * 4] / 255.0f * standing, tint = field[i * 4 + 1] / 255.0f;
        const float top = surface * 0.7f;
        const float lift = Smooth(0, 0.06f, top);  // 0 on bare ground between the blades
        const float shade = Mix(0.6f, 1.05f, Smooth(0, 0.9f, top)), up = Smooth(0, 1, top);
        for (int c = 0; c < 3; ++c) {
            const float grad = Mix(base3[c], tip3[c], up) * shade * Mix(cool[c], warm[c], tint);
            const float tall = Mix(base3[c] * 0.8f, grad, lift);
            const float mown = Mix(base3[c], tip3[c], 0.62f) * dry[c] * Mix(0.9f, Mix(0.92f, 1.08f, tint), lift);
            colour[i * 3 + c] = Mix(mown, tall, uncut);
            brightest = std::max(brightest, colour[i * 3 + c]);
        }
    }
    auto tex = std::make_shared<engine::Texture2D>(N, N, engine::TextureFormat::RGBA32, false);
    tex->SetWrapMode(engine::WrapMode::Repeat);
    tex->SetFilterMode(engine::FilterMode::Bilinear);
    auto& px = tex->pixels();
    for (size_t i = 0; i < static_cast<size_t>(N) * N; ++i) {
        for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(colour[i * 3 + c] / brightest, 0.0f, 1.0f) * 255));
        // Alpha keeps the unscaled blade height, without the shortening by `standing`.
        px[i * 4 + 3] = field[i * 4];
    }
    tex->Apply();
    _looks.push_back({base, tip, cutHeight, uncut, {tex, brightest}});
    return _looks.back().shading;
}

}  // namespace grass
