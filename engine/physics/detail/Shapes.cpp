/*
 * Answers bounds, ray, closest-point and sphere-overlap queries for one world-space box, sphere or
 * capsule, picking the maths by kind. A box is solved in its own frame by undoing its rotation. A
 * capsule is treated as all points within radius of a segment, so its ray and closest-point code
 * share one segment helper, and its caps reuse the sphere's ray test. The methods are const and
 * keep no state between calls.
 */
#include "detail/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Ray against a sphere; `inside` reports an origin within it.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t, bool& inside) {
    Vector3 m = o - c;
    float c2 = Vector3::Dot(m, m) - r * r;
    inside = c2 <= 0;
    if (inside) return false;
    float b = Vector3::Dot(m, d);
    // With the origin outside, a positive b means the ray heads away from the centre.
    if (b > 0) return false;
    float disc = b * b - c2;
    if (disc < 0) return false;
    // The smaller root is the entry point; the quadratic has no leading factor because d is unit
    // length. From 5 units away straight at a radius of 1: b = -5, c2 = 24, disc = 1, t = 4.
    t = -b - std::sqrt(disc);
    return true;
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A segment of almost no length would divide by about zero below, so it counts as the point a.
    if (len2 < 1e-12f) return a;
    float s = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

}  // namespace

void WorldShape::Aabb(Vector3& min, Vector3& max) const {
    Vector3 e;
    switch (kind) {
        case ShapeKind::Box: {
            Vector3 ax = rotation * Vector3::right(), ay = rotation * Vector3::up(), az = rotation * Vector3::forward();
            // Each world axis sums the reach of all three box axes: a unit half-extent cube turned
            // 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
            e = Abs(ax) * halfExtents.x + Abs(ay) * halfExtents.y + Abs(az) * halfExtents.z;
            break;
        }
        case ShapeKind::Sphere: e = Vector3::one() * radius; break;
        case ShapeKind::Capsule: e = Abs(axis) * halfSegment + Vector3::one() * radius; break;
    }
    min = center - e;
    max = center + e;
}

bool WorldShape::Ray(Vector3 origin, Vector3 dir, float maxDistance, float& t, Vector3& normal) const {
    switch (kind) {
        case ShapeKind::Sphere: {
            bool inside = false;
            if (!RaySphere(origin, dir, center, radius, t, inside) || t > maxDistance) return false;
            normal = (origin + dir * t - center).normalized();
            return true;
        }
        case ShapeKind::Box: {
            Quaternion inv = Quaternion::Inverse(rotation);
            Vector3 o = inv * (origin - center), d = inv * dir;
            float tNear = -INFINITY, tFar = INFINITY;
            int axisNear = 0;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                float h = halfExtents[i];
                if (o[i] < -h || o[i] > h) inside = false;
                if (std::fabs(d[i]) < 1e-9f) {
                    // A ray parallel to this pair of faces can't enter between them later.
                    if (o[i] < -h || o[i] > h) return false;
                    continue;
                }
                float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                // The last pair of faces entered is the one really hit, so its axis gives the
                // normal.
                if (t1 > tNear) { tNear = t1; axisNear = i; }
                tFar = std::min(tFar, t2);
                if (tNear > tFar) return false;
            }
            if (inside || tNear < 0 || tNear > maxDistance) return false;
            Vector3 n{};
            n[axisNear] = d[axisNear] > 0 ? -1.0f : 1.0f;
            t = tNear;
            normal = rotation * n;
            return true;
        }
        case ShapeKind::Capsule: {
            Vector3 a = center - axis * halfSegment, b = center + axis * halfSegment;
            if ((origin - ClosestOnSegment(origin, a, b)).sqrMagnitude() <= radius * radius) return false;
            float best = INFINITY;
            // The side: a cylinder around the segment, hits between the caps only.
            Vector3 m = origin - a;
            Vector3 dPerp = dir - axis * Vector3::Dot(dir, axis);
            Vector3 mPerp = m - axis * Vector3::Dot(m, axis);
            float qa = Vector3::Dot(dPerp, dPerp), qb = Vector3::Dot(dPerp, mPerp);
            float qc = Vector3::Dot(mPerp, mPerp) - radius * radius;
            // A ray parallel to the axis never crosses the side; only the caps can be hit.
            if (qa > 1e-12f) {
                float disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    float tc = (-qb - std::sqrt(disc)) / qa;
                    float s = Vector3::Dot(m + dir * tc, axis);
                    if (tc >= 0 && s >= 0 && s <= 2 * halfSegment) best = tc;
                }
            }
            // Whole spheres will do: their inner halves lie within the capsule, so they can't beat
            // the true entry.
            for (Vector3 cap : {a, b}) {
                float tc;
                bool in = false;
                if (RaySphere(origin, dir, cap, radius, tc, in) && tc < best) best = tc;
            }
            if (best > maxDistance) return false;
            t = best;
            Vector3 p = origin + dir * t;
            normal = (p - ClosestOnSegment(p, a, b)).normalized();
            return true;
        }
    }
    return false;
}

Vector3 WorldShape::ClosestPoint(Vector3 p) const {
    switch (kind) {
        case ShapeKind::Sphere: {
            Vector3 d = p - center;
            float m = d.magnitude();
            // Returning p when inside also avoids dividing by a zero m at the centre.
            return m <= radius ? p : center + d / m * radius;
        }
        case ShapeKind::Box: {
            Vector3 local = Quaternion::Inverse(rotation) * (p - center);
            // With half extents of 1, local (3, 0.5, -2) becomes (1, 0.5, -1); an inside point
            // stays put.
            for (int i = 0; i < 3; ++i) local[i] = std::clamp(local[i], -halfExtents[i], halfExtents[i]);
            return center + rotation * local;
        }
        case ShapeKind::Capsule: {
            Vector3 s = ClosestOnSegment(p, center - axis * halfSegment, center + axis * halfSegment);
            Vector3 d = p - s;
            float m = d.magnitude();
            return m <= radius ? p : s + d / m * radius;
        }
    }
    return p;
}

bool WorldShape::OverlapsSphere(Vector3 c, float r) const { return (ClosestPoint(c) - c).sqrMagnitude() <= r * r; }

}  // namespace engine::detail
