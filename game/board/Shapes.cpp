// The board's procedural meshes and textures, by the names its templates use (assets/Templates):
// "Arrow" (the mover's facing arrow), "MoverBadge" (the sign above a mover, in its colour) and
// "GrassTile" (a grass piece's lawn).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/Generators.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace hayfield {

namespace {

using engine::Color;
using engine::Vector3;

// A flat arrow pointing +z, 0.3 wide and 0.34 long, lying on y = 0; it shows from both faces.
std::shared_ptr<engine::Mesh> ArrowMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    const Vector3 pts[] = {{0, 0, 0.17f}, {0.15f, 0, 0.0f}, {-0.15f, 0, 0.0f},  // head
                           {0.06f, 0, 0.0f}, {0.06f, 0, -0.17f}, {-0.06f, 0, -0.17f}, {-0.06f, 0, 0.0f}};
    for (const Vector3& p : pts) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(Vector3::up());
    }
    const uint32_t tris[] = {0, 1, 2, 3, 4, 5, 3, 5, 6};
    for (size_t i = 0; i < std::size(tris); i += 3) {
        mesh->indices.insert(mesh->indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        mesh->indices.insert(mesh->indices.end(), {tris[i], tris[i + 2], tris[i + 1]});
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A badge: white rim, the mover's colour, and a white saw blade in the middle.
std::shared_ptr<engine::Texture2D> BadgeTexture(Color fill) {
    constexpr int SIZE = 64;
    auto tex = std::make_shared<engine::Texture2D>(SIZE, SIZE);
    const float c = (SIZE - 1) * 0.5f;
    const Color rim = Color::white(), blade = Color(1, 1, 1, 0.95f);
    const Color shade = Color::Lerp(fill, Color::black(), 0.25f);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx);
            // Eight teeth: the blade's radius swells where a tooth stands.
            float tooth = 12.5f + 3.5f * std::max(0.0f, std::cos(a * 8.0f));
            Color px;
            if (r <= 6.0f) px = fill;
            else if (r <= tooth) px = blade;
            else if (r <= 25.0f) px = r > 22.5f ? shade : fill;
            else if (r <= 31.0f) px = rim;
            else px = Color::clear();
            // A pixel of soft edge keeps the outer circle smooth at a distance.
            if (r > 30.0f && r <= 31.0f) px.a *= 31.0f - r;
            tex->SetPixel(x, y, px);
        }
    tex->Apply();
    return tex;
}

// Lush tufts: a soft green with lighter blades and a darker rim so neighbours read as a lawn.
std::shared_ptr<engine::Texture2D> GrassTexture() {
    constexpr int N = 64;
    auto tex = std::make_shared<engine::Texture2D>(N, N);
    uint32_t seed = 12345;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / N, v = (static_cast<float>(y) + 0.5f) / N;
            float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            float shade = 0.9f + 0.2f * rnd();
            Color base = Color::Hex(0x4FAE3C) * shade;
            if (rnd() > 0.86f) base = Color::Hex(0x8BD66A);
            if (edge < 0.04f) base = Color::Lerp(base, Color::Hex(0x3C8F2E), 0.5f);
            base.a = 1;
            tex->SetPixel(x, y, base);
        }
    tex->Apply();
    return tex;
}

const bool g_registered = [] {
    engine::MeshGenerators::Register("Arrow", ArrowMesh);
    engine::TextureGenerators::Register("MoverBadge", BadgeTexture);
    engine::TextureGenerators::Register("GrassTile", [](Color) { return GrassTexture(); });
    return true;
}();

}  // namespace

}  // namespace hayfield
