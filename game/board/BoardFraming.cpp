#include "game/board/BoardFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/Mover.h"
#include "game/board/Piece.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/Road.h"

namespace hayfield {

using engine::Vector3;

namespace {
void AddBoxCorners(const engine::Bounds& b, std::vector<Vector3>& out) {
    for (int i = 0; i < 8; ++i)
        out.push_back(b.center + Vector3{i & 1 ? b.extents.x : -b.extents.x,
                                         i & 2 ? b.extents.y : -b.extents.y,
                                         i & 4 ? b.extents.z : -b.extents.z});
}
}  // namespace

std::vector<Vector3> FramingPoints(const PuzzleBoard& board) {
    std::vector<Vector3> points;
    engine::GameObject* root = board.gameObject();
    // The field itself, so the player sees the whole lawn, not a cut-off piece of it.
    if (engine::Transform* soil = root->transform()->Find("World/Soil")) {
        if (auto* r = soil->gameObject()->GetComponent<engine::MeshRenderer>()) {
            engine::Bounds field = r->bounds();
            field.extents += Vector3{0.3f, 0, 0.3f};  // and the hedge around it
            AddBoxCorners(field, points);
        }
    } else {
        for (Piece* p : root->GetComponentsInChildren<Piece>()) {
            Vector3 c = p->transform()->position();
            for (float dx : {-0.5f, 0.5f})
                for (float dz : {-0.5f, 0.5f}) points.push_back(c + Vector3{dx, 0, dz});
        }
    }
    for (Mover* m : root->GetComponentsInChildren<Mover>())
        for (engine::MeshRenderer* r : m->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
            AddBoxCorners(r->bounds(), points);
    for (Road* road : root->GetComponentsInChildren<Road>())
        for (engine::MeshRenderer* r : road->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            // A road's ribbon curves: its own vertices, not its box, say where it is.
            auto* filter = r->GetComponent<engine::MeshFilter>();
            const auto* mesh = filter ? filter->mesh().get() : nullptr;
            if (mesh && mesh->positions.size() > 8) {
                const auto& m = r->transform()->localToWorldMatrix();
                for (const Vector3& p : mesh->positions) points.push_back(m.MultiplyPoint3x4(p));
            } else {
                AddBoxCorners(r->bounds(), points);
            }
        }
    return points;
}

Vector3 FitCameraPosition(const std::vector<Vector3>& points, engine::Quaternion rotation, float verticalFov,
                          float aspect, engine::Rect band) {
    const Vector3 right = rotation * Vector3::right(), up = rotation * Vector3::up(),
                  fwd = rotation * Vector3::forward();
    const float tanV = std::tan(verticalFov * 0.5f * engine::Mathf::Deg2Rad), tanH = tanV * aspect;
    // A point p seen from c = cx*right + cy*up + cz*fwd sits at (p.right - cx) / (p.fwd - cz) across
    // the view; inside the band that ratio lies in [lo, hi]. For every point that bounds cx from
    // both sides, and the bounds meet at the nearest cz that still fits: a closed form per axis.
    struct Axis {
        Vector3 dir;
        float lo, hi;
        float minA = std::numeric_limits<float>::max(), maxB = std::numeric_limits<float>::lowest();
    };
    Axis axes[2] = {{right, (2 * band.x - 1) * tanH, (2 * (band.x + band.width) - 1) * tanH},
                    {up, (2 * band.y - 1) * tanV, (2 * (band.y + band.height) - 1) * tanV}};
    float nearest = std::numeric_limits<float>::max();
    for (const Vector3& p : points) {
        float pf = Vector3::Dot(p, fwd);
        nearest = std::min(nearest, pf);
        for (Axis& a : axes) {
            float pa = Vector3::Dot(p, a.dir);
            a.minA = std::min(a.minA, pa - a.lo * pf);
            a.maxB = std::max(a.maxB, pa - a.hi * pf);
        }
    }
    if (points.empty()) return {};
    float cz = nearest - 0.5f;  // never closer than half a unit to the nearest point
    for (const Axis& a : axes)
        if (a.hi > a.lo) cz = std::min(cz, (a.minA - a.maxB) / (a.hi - a.lo));
    float c[2];
    for (int i = 0; i < 2; ++i) {
        // The interval of cx (cy) that keeps every point inside at this cz; its middle centres them.
        float from = axes[i].maxB + axes[i].hi * cz, to = axes[i].minA + axes[i].lo * cz;
        c[i] = (from + to) * 0.5f;
    }
    return right * c[0] + up * c[1] + fwd * cz;
}

}  // namespace hayfield
