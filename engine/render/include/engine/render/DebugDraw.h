#pragma once
// DebugDraw: lines, boxes, spheres and crosses over this frame's image, for development views
// (colliders, rays, paths). Calls queue shapes during the frame; after the cameras have drawn,
// they are drawn once through the main camera, on top of the scene and under the UI, a couple of
// pixels wide at any screen size, and then forgotten. Without a runtime or GL it does nothing.
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

namespace engine {

class DebugDraw {
public:
    static void Line(Vector3 a, Vector3 b, Color color);
    static void Ray(Vector3 origin, Vector3 direction, float length, Color color);
    // A box of `size` around `center`, both in the space of `localToWorld`.
    static void Box(const Matrix4x4& localToWorld, Vector3 center, Vector3 size, Color color);
    // Three great circles.
    static void Sphere(Vector3 center, float radius, Color color);
    // A flat circle about the up axis (a ring on the ground).
    static void Circle(Vector3 center, float radius, Color color);
    static void Cross(Vector3 point, float size, Color color);

    // Line width in pixels (2 by default).
    static void SetLineWidth(float pixels);
    // Lines queued for this frame so far.
    static int lineCount();
};

}  // namespace engine
