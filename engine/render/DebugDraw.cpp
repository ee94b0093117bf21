/*
 * Collects coloured world-space lines during the frame and draws them as one mesh from a render
 * hook. The shape methods all end in Line, which only queues. The hook projects each line with the
 * main camera, cuts it at the near plane and widens it into a quad in device units, so its width
 * in pixels is the same at any distance. Queue, mesh and material live in one service of the
 * runtime.
 */
#include "engine/render/DebugDraw.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
// After the cameras and their effects (0), before the UI (1000).
constexpr int DEBUG_DRAW_ORDER = 500;
constexpr int CIRCLE_SEGMENTS = 24;

struct QueuedLine {
    Vector3 a, b;
    Color color;
};

// Per runtime: the frame's lines and the mesh they are drawn with, reused every frame.
struct DebugDrawState {
    std::vector<QueuedLine> lines;
    float width = 2;
    Mesh mesh;
    std::shared_ptr<Material> material;
    // Set at the first attempt, so the material is not created again every frame if its shader is
    // missing.
    bool triedMaterial = false;
    DebugDrawState() { mesh.SetDynamic(true); }
};

DebugDrawState* State() { return &Runtime::Get().Service<DebugDrawState>(); }

// Cuts the segment to the part in front of the near plane (clip w > eps); false if none is.
bool ClipNear(Vector4& a, Vector4& b) {
    const float EPS = 1e-3f;
    if (a.w < EPS && b.w < EPS) return false;
    if (a.w < EPS || b.w < EPS) {
        // The cut comes before the division by w, which would mirror or blow up points behind the
        // camera. t is measured from a whichever end is behind: w of -1 and 1 give t = 0.5005.
        float t = (EPS - a.w) / (b.w - a.w);
        Vector4 p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, EPS);
        (a.w < EPS ? a : b) = p;
    }
    return true;
}

void Render() {
    DebugDrawState* s = State();
    if (!s || s->lines.empty()) return;
    Camera* cam = Camera::main();
    if (Graphics::active() && cam) {
        if (!s->triedMaterial) {
            s->triedMaterial = true;
            s->material = std::make_shared<Material>("DebugLines");
        }
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        if (s->material && s->material->shader() && w > 0 && h > 0) {
            // Built from the screen's proportions, not the camera's aspect, because the lines go
            // to the screen even if the camera has its own target.
            Matrix4x4 vp = Matrix4x4::Perspective(cam->fieldOfView(), w / h, cam->nearClipPlane(), cam->farClipPlane()) *
                           cam->worldToCameraMatrix();
            Mesh& m = s->mesh;
            m.positions.clear();
            m.colors.clear();
            m.indices.clear();
            const float half = s->width * 0.5f;
            for (const QueuedLine& l : s->lines) {
                Vector4 a = vp * Vector4(l.a, 1), b = vp * Vector4(l.b, 1);
                if (!ClipNear(a, b)) continue;
                Vector3 na(a.x / a.w, a.y / a.w, 0), nb(b.x / b.w, b.y / b.w, 0);
                // Widen across the line in pixels, then back to normalised device units.
                float dx = (nb.x - na.x) * w, dy = (nb.y - na.y) * h;
                float len = std::sqrt(dx * dx + dy * dy);
                // A line seen end on has no direction; calling it horizontal avoids dividing by
                // zero.
                if (len < 1e-4f) dx = 1, dy = 0, len = 1;
                // The screen spans 2 device units, so one pixel is 2 / h: a horizontal line of
                // width 2 at height 600 moves 1/300 to each side. The factor missing from dx and
                // dy cancels when they are divided by len.
                Vector3 off(-dy / len * half * 2 / w, dx / len * half * 2 / h, 0);
                auto base = static_cast<uint32_t>(m.positions.size());
                m.positions.insert(m.positions.end(), {na - off, na + off, nb + off, nb - off});
                m.colors.insert(m.colors.end(), {l.color, l.color, l.color, l.color});
                // Either winding: the pass draws both faces.
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            if (!m.indices.empty()) {
                m.RecalculateBounds();
                m.MarkChanged();
                RenderTexture::SetActive(nullptr);
                // The vertices are already in device units, hence the identity matrix.
                Graphics::DrawMeshNow(m, Matrix4x4::identity(), *s->material, 0);
            }
        }
    }
    // Cleared even when nothing could be drawn, or the queue would grow without end; a rehearsal
    // leaves the lines for the next run.
    if (!Graphics::rehearsing()) s->lines.clear();
}

// Initialising this constant is what runs the registration, before any call into the module.
const bool g_registered = [] {
    Runtime::RegisterModule("debug draw", [](Runtime& rt) { rt.AddHook(FramePhase::Render, [] { Render(); }, DEBUG_DRAW_ORDER); });
    return true;
}();

// u and v must be perpendicular unit vectors for a true circle. The last step reaches a full turn,
// which closes the ring.
void Ring(Vector3 c, Vector3 u, Vector3 v, float r, Color color) {
    Vector3 prev = c + u * r;
    for (int i = 1; i <= CIRCLE_SEGMENTS; ++i) {
        float a = static_cast<float>(i) / CIRCLE_SEGMENTS * 6.2831853f;
        Vector3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
        DebugDraw::Line(prev, p, color);
        prev = p;
    }
}
}  // namespace

void DebugDraw::Line(Vector3 a, Vector3 b, Color color) {
    if (DebugDrawState* s = State()) s->lines.push_back({a, b, color});
}

void DebugDraw::Ray(Vector3 origin, Vector3 direction, float length, Color color) {
    Line(origin, origin + direction.normalized() * length, color);
}

void DebugDraw::Box(const Matrix4x4& m, Vector3 c, Vector3 size, Color color) {
    Vector3 e = size * 0.5f, p[8];
    // The bits of i pick the side on x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        p[i] = m.MultiplyPoint3x4(c + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z));
    // The corners of each pair differ in one bit: four edges along x, then four along y, then four
    // along z.
    static const int EDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : EDGES) Line(p[edge[0]], p[edge[1]], color);
}

void DebugDraw::Sphere(Vector3 c, float r, Color color) {
    Ring(c, Vector3::right(), Vector3::up(), r, color);
    Ring(c, Vector3::forward(), Vector3::up(), r, color);
    Ring(c, Vector3::right(), Vector3::forward(), r, color);
}

void DebugDraw::Circle(Vector3 c, float r, Color color) { Ring(c, Vector3::right(), Vector3::forward(), r, color); }

void DebugDraw::Cross(Vector3 p, float size, Color color) {
    float h = size * 0.5f;
    Line(p - Vector3(h, 0, 0), p + Vector3(h, 0, 0), color);
    Line(p - Vector3(0, h, 0), p + Vector3(0, h, 0), color);
    Line(p - Vector3(0, 0, h), p + Vector3(0, 0, h), color);
}

// The width is read when drawing, so it also applies to lines already queued this frame. Zero or
// less becomes 1.
void DebugDraw::SetLineWidth(float pixels) {
    if (DebugDrawState* s = State()) s->width = pixels > 0 ? pixels : 1;
}

int DebugDraw::lineCount() {
    DebugDrawState* s = State();
    return s ? static_cast<int>(s->lines.size()) : 0;
}

}  // namespace engine
