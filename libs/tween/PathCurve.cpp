/*
 * Moves along a smooth curve through a list of points by distance instead of by curve parameter.
 * BuildLengths samples the curve into a table of running lengths; PointAtDistance and
 * TangentAtDistance look a distance up there through Locate and evaluate the curve at the segment
 * and u it returns. The table must be built from the same points and resolution that are later
 * passed with it.
 */
#include "detail/PathCurve.h"

#include <algorithm>

namespace tween::detail {

using engine::Vector3;

namespace {

// Ends are extended by mirroring the neighbour, so the curve leaves the first point towards the
// second and arrives at the last along the last segment.
Vector3 Control(const std::vector<Vector3>& p, int i) {
    int n = static_cast<int>(p.size());
    // With p[0] at 0 and p[1] at 2 the extra point lies at -2. Both mirrored ends read a
    // neighbour, so at least two points are required.
    if (i < 0) return p[0] * 2.0f - p[1];
    if (i >= n) return p[static_cast<size_t>(n - 1)] * 2.0f - p[static_cast<size_t>(n - 2)];
    return p[static_cast<size_t>(i)];
}

// Segment and u for a distance along the curve.
void Locate(const std::vector<float>& lengths, int resolution, float distance, int& seg, float& u) {
    size_t samples = lengths.size();
    if (samples < 2) {
        seg = 0;
        u = 0;
        return;
    }
    distance = std::clamp(distance, 0.0f, lengths.back());
    // Finds the first sample beyond the distance, so the distance lies between samples k - 1 and
    // k; at the full length there is none and the last pair is used.
    auto it = std::upper_bound(lengths.begin(), lengths.end(), distance);
    size_t k = it == lengths.end() ? samples - 1 : static_cast<size_t>(it - lengths.begin());
    if (k == 0) k = 1;
    float a = lengths[k - 1], b = lengths[k];
    float frac = b > a ? (distance - a) / (b - a) : 1.0f;
    // With resolution 10, k = 14 and frac 0.5, param is 13.5 / 10 = 1.35, which means segment 1 at
    // u 0.35.
    float param = (static_cast<float>(k - 1) + frac) / static_cast<float>(resolution);
    int segments = static_cast<int>((samples - 1) / static_cast<size_t>(resolution));
    // At the very end param equals the segment count, so the cap yields the last segment with u =
    // 1 rather than a segment that does not exist.
    seg = std::min(static_cast<int>(param), segments - 1);
    u = std::clamp(param - static_cast<float>(seg), 0.0f, 1.0f);
}

}  // namespace

// A uniform Catmull-Rom segment: u = 0 gives exactly point seg and u = 1 exactly point seg + 1, so
// neighbouring segments meet.
Vector3 CurvePoint(const std::vector<Vector3>& p, int seg, float u) {
    Vector3 p0 = Control(p, seg - 1), p1 = Control(p, seg), p2 = Control(p, seg + 1), p3 = Control(p, seg + 2);
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

// Adds up straight chords between samples, giving one entry at 0 plus resolution entries per
// segment: 4 points at resolution 10 make 31. Locate derives the segment count from this layout.
void BuildLengths(const std::vector<Vector3>& points, int resolution, std::vector<float>& lengths) {
    lengths.clear();
    if (points.size() < 2) return;
    int segments = static_cast<int>(points.size()) - 1;
    lengths.push_back(0);
    Vector3 prev = points[0];
    float total = 0;
    for (int s = 0; s < segments; ++s)
        for (int j = 1; j <= resolution; ++j) {
            Vector3 q = CurvePoint(points, s, static_cast<float>(j) / static_cast<float>(resolution));
            total += (q - prev).magnitude();
            lengths.push_back(total);
            prev = q;
        }
}

float TotalLength(const std::vector<float>& lengths) { return lengths.empty() ? 0.0f : lengths.back(); }

Vector3 PointAtDistance(const std::vector<Vector3>& points, const std::vector<float>& lengths, int resolution,
                        float distance) {
    if (points.empty()) return {};
    if (points.size() < 2 || lengths.size() < 2) return points.back();
    if (distance >= lengths.back()) return points.back();
    int seg;
    float u;
    Locate(lengths, resolution, distance, seg, u);
    return CurvePoint(points, seg, u);
}

Vector3 TangentAtDistance(const std::vector<Vector3>& points, const std::vector<float>& lengths, int resolution,
                          float distance) {
    if (points.size() < 2 || lengths.size() < 2) return {};
    int seg;
    float u;
    Locate(lengths, resolution, distance, seg, u);
    constexpr float H = 1e-3f;
    // The difference is kept inside the segment, so at either end it becomes one-sided.
    float u0 = std::max(0.0f, u - H), u1 = std::min(1.0f, u + H);
    return (CurvePoint(points, seg, u1) - CurvePoint(points, seg, u0)).normalized();
}

}  // namespace tween::detail
