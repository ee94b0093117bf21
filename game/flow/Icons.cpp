#include "Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/math/Color.h"
#include "engine/render/Texture2D.h"

namespace hayfield::icons {

namespace {

struct P {
    float x, y;
};
float Len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Distance to a capsule from a to b of radius r (negative inside).
float Capsule(P p, P a, P b, float r) {
    P ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return Len({ap.x - ab.x * t, ap.y - ab.y * t}) - r;
}

// Paints `field` (distance in texture units, negative inside) into an n x n texture: `fill`
// inside, `edge` on an outline of width `outline`, antialiased over one pixel.
std::shared_ptr<engine::Texture2D> Paint(int n, const std::function<float(P)>& field, engine::Color fill,
                                         engine::Color edge, float outline) {
    auto tex = std::make_shared<engine::Texture2D>(n, n);
    const float px = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float d = field({(static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px});
            float outer = std::clamp(0.5f - d / px, 0.0f, 1.0f);
            float inner = std::clamp(0.5f - (d + outline) / px, 0.0f, 1.0f);
            engine::Color c = engine::Color::Lerp(edge, fill, inner);
            c.a *= outer;
            tex->SetPixel(x, y, c);
        }
    tex->Apply();
    return tex;
}

template <class F>
std::shared_ptr<engine::Texture2D> Cached(std::weak_ptr<engine::Texture2D>& cache, F make) {
    if (auto t = cache.lock()) return t;
    auto t = make();
    cache = t;
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture2D> Restart() {
    struct Slot {
        std::weak_ptr<engine::Texture2D> cache;
    };
    auto& cache = engine::Runtime::Get().Service<Slot>().cache;
    return Cached(cache, [] {
        return Paint(
            128,
            [](P p) {
                const P c{0.5f, 0.5f};
                P d{p.x - c.x, p.y - c.y};
                // A ring open at the upper right, where the arrowhead points round the circle.
                float ring = std::fabs(Len(d) - 0.3f) - 0.065f;
                float angle = std::atan2(d.y, d.x);  // 0 at the right, counter-clockwise
                if (angle > 0.25f && angle < 1.25f) ring = std::max(ring, 0.05f);
                // Arrowhead: a triangle at the ring's end (angle 1.25), pointing clockwise.
                const float a = 1.25f;
                P tip{c.x + 0.3f * std::cos(a - 0.55f), c.y + 0.3f * std::sin(a - 0.55f)};
                P base{c.x + 0.3f * std::cos(a + 0.05f), c.y + 0.3f * std::sin(a + 0.05f)};
                P n{std::cos(a), std::sin(a)};  // across the ring at the base
                P b1{base.x + n.x * 0.15f, base.y + n.y * 0.15f},
                    b2{base.x - n.x * 0.15f, base.y - n.y * 0.15f};
                auto edge = [](P q, P u, P v) {
                    // Signed distance of q to the line u->v, positive to its right.
                    P e{v.x - u.x, v.y - u.y};
                    return ((q.x - u.x) * e.y - (q.y - u.y) * e.x) / Len(e);
                };
                P mid{(b1.x + b2.x + tip.x) / 3, (b1.y + b2.y + tip.y) / 3};
                float inside = edge(mid, b1, tip) < 0 ? 1.0f : -1.0f;  // the winding's sign
                float tri = std::max(
                    {inside * edge(p, b1, tip), inside * edge(p, tip, b2), inside * edge(p, b2, b1)});
                return std::min(ring, tri);
            },
            engine::Color::white(), engine::Color::white(), 0);
    });
}

std::shared_ptr<engine::Texture2D> Hand() {
    struct Slot {
        std::weak_ptr<engine::Texture2D> cache;
    };
    auto& cache = engine::Runtime::Get().Service<Slot>().cache;
    return Cached(cache, [] {
        return Paint(
            128,
            [](P p) {
                // Index finger up to the top centre, three folded fingers and a thumb on the palm.
                float d = Capsule(p, {0.5f, 0.50f}, {0.5f, 0.9f}, 0.075f);
                d = std::min(d, Capsule(p, {0.6f, 0.48f}, {0.6f, 0.56f}, 0.07f));
                d = std::min(d, Capsule(p, {0.7f, 0.44f}, {0.7f, 0.5f}, 0.065f));
                d = std::min(d, Capsule(p, {0.79f, 0.38f}, {0.79f, 0.43f}, 0.058f));
                d = std::min(d, Capsule(p, {0.5f, 0.3f}, {0.33f, 0.46f}, 0.07f));
                d = std::min(d, Capsule(p, {0.54f, 0.2f}, {0.68f, 0.24f}, 0.16f));
                return d;
            },
            engine::Color::white(), engine::Color::Hex(0x2b3a67), 0.03f);
    });
}

}  // namespace hayfield::icons
