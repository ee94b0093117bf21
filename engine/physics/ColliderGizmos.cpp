/*
 * Draws debug shapes for the enabled colliders, coloured by layer and more transparent for
 * triggers. Boxes and spheres are drawn from their own dimensions, other shapes from their world
 * bounds.
 */
#include "engine/physics/ColliderGizmos.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugDraw.h"

namespace engine {

Color ColliderGizmoColor(int layer) {
    static const unsigned PALETTE[] = {0x4CFF7A, 0xFFD23F, 0xFF5C8A, 0x3FC9FF, 0xC38BFF, 0xFF9F43, 0xFFFFFF, 0x9BE15D};
    // Layers wrap around the eight colours, so layer 9 shares entry 1; negative layers use entry
    // 0.
    return Color::Hex(PALETTE[static_cast<unsigned>(layer < 0 ? 0 : layer) % std::size(PALETTE)]);
}

void DrawColliderGizmos() {
    for (Collider* c : FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        Color color = ColliderGizmoColor(c->gameObject()->layer());
        if (c->isTrigger()) color.a = 0.45f;
        const Matrix4x4& m = c->transform()->localToWorldMatrix();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            DebugDraw::Box(m, box->center(), box->size(), color);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            Vector3 s = c->transform()->lossyScale();
            // A sphere stays round under uneven scale by taking the largest absolute axis: scale
            // (1,-3,2) turns radius 0.5 into 1.5.
            float scale = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
            DebugDraw::Sphere(m.MultiplyPoint3x4(sphere->center()), sphere->radius() * scale, color);
        } else {
            // Capsules and any other shape: their world box.
            Bounds b = c->bounds();
            // The bounds are in world space already, hence the identity matrix, and extents are
            // half sizes.
            DebugDraw::Box(Matrix4x4::identity(), b.center, b.extents * 2.0f, color);
        }
    }
}

}  // namespace engine
