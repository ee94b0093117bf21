/*
 * Tests the spline maths alone, with no engine runtime: evaluation, length, projection and travel.
 * Three helper shapes serve as input: a straight line, an uneven bend and a closed ring. Percent
 * runs from 0 to 1 in proportion to distance, so most expected values can be worked out by hand.
 * Projection onto curves has no such simple answer and is compared with a dense brute-force search
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libs/spline/Spline.h"

using engine::Vector3;
using spline::Spline;
using spline::SplinePoint;
using spline::SplineType;

namespace {

// Ten units along z, so percent p lies at z = 10p.
Spline Straight() { return Spline({{{0, 0, 0}}, {{0, 0, 10}}}); }

Spline Curved() {
    // A road bending right and then back, unevenly spaced points.
    return Spline({{{0, 0, 0}}, {{0, 0, 4}}, {{2, 0, 9}}, {{7, 0, 11}}, {{12, 0, 11.5f}}, {{14, 0, 16}}});
}

// Eight points 45 degrees apart, starting at (5, 0, 0). The last argument closes the curve, so the
// start point is not repeated in the list.
Spline Ring() {
    std::vector<SplinePoint> pts;
    for (int i = 0; i < 8; ++i) {
        float a = i * engine::Mathf::PI * 2 / 8;
        pts.push_back({{std::cos(a) * 5, 0, std::sin(a) * 5}});
    }
    return Spline(pts, SplineType::CatmullRom, true);
}

// The nearest point by dense evaluation: the reference the projection must match.
float BruteDistance(const Spline& s, Vector3 p, double& bestPercent) {
    float best = 1e30f;
    // The step is 1/200000 of the length, about 0.0001 units on the bend, which is roughly 25
    // units long.
    for (int i = 0; i <= 200000; ++i) {
        double t = i / 200000.0;
        float d = (s.EvaluatePosition(t) - p).magnitude();
        if (d < best) {
            best = d;
            bestPercent = t;
        }
    }
    return best;
}

}  // namespace

TEST(Spline, EndsLengthAndDirection) {
    struct Case {
        const char* name;
        Spline spline;
        Vector3 start, end;
        float length;
    };
    // Linear segments keep the corner sharp, so the length is exactly 3 + 4 = 7.
    Spline linear({{{0, 0, 0}}, {{3, 0, 0}}, {{3, 0, 4}}}, SplineType::Linear);
    Case cases[] = {
        {"straight", Straight(), {0, 0, 0}, {0, 0, 10}, 10.0f},
        {"linear corner", linear, {0, 0, 0}, {3, 0, 4}, 7.0f},
        {"ring closes", Ring(), {5, 0, 0}, {5, 0, 0}, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = c.spline.Evaluate(0.0), b = c.spline.Evaluate(1.0);
        EXPECT_NEAR((a.position - c.start).magnitude(), 0, 1e-4);
        EXPECT_NEAR((b.position - c.end).magnitude(), 0, 1e-4);
        EXPECT_DOUBLE_EQ(a.percent, 0.0);
        EXPECT_DOUBLE_EQ(b.percent, 1.0);
        // A negative length marks a shape without an exact value; the ring is measured separately
        // below with a wider tolerance.
        if (c.length > 0) {
            EXPECT_NEAR(c.spline.CalculateLength(), c.length, 1e-3);
        }
    }
    // A circle of radius 5 through 8 points: within a fraction of a percent of 2 pi r.
    EXPECT_NEAR(Ring().CalculateLength(), 2 * engine::Mathf::PI * 5, 0.2);
    // Percent is proportional to distance: half way along the linear corner is 3.5 units in.
    EXPECT_NEAR((linear.EvaluatePosition(0.5) - Vector3(3, 0, 0.5f)).magnitude(), 0, 1e-3);
    auto mid = Straight().Evaluate(0.5);
    EXPECT_NEAR((mid.forward - Vector3::forward()).magnitude(), 0, 1e-5);
    EXPECT_NEAR((mid.up - Vector3::up()).magnitude(), 0, 1e-5);
    EXPECT_NEAR((mid.rotation * Vector3::forward() - Vector3::forward()).magnitude(), 0, 1e-5);
}

TEST(Spline, ProjectionIsExactNotNearestSample) {
    Spline curved = Curved();
    curved.SetSampleRate(4);  // coarse samples: the nearest sample would be far off
    Spline ring = Ring();
    struct Case {
        const char* name;
        const Spline* spline;
        Vector3 point;
    };
    // The points cover the cases a projection can get wrong: ends where the answer must clamp,
    // bends with several candidate segments, and the ring's seam. The last point has a slightly
    // negative z, so its nearest place is near percent 0.995, on the segment that closes the ring.
    Case cases[] = {
        {"on the curve", &curved, curved.EvaluatePosition(0.37)},
        {"off to the side", &curved, {4, 0, 6}},
        {"outside the bend", &curved, {-1, 2, 12}},
        {"beyond the end", &curved, {20, 0, 22}},
        {"before the start", &curved, {0.3f, 0, -3}},
        {"inside the ring", &ring, {1, 0, 0.5f}},
        {"across the seam", &ring, {6, 0, -0.2f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        double brutePercent = 0;
        float brute = BruteDistance(*c.spline, c.point, brutePercent);
        auto s = c.spline->Project(c.point);
        float got = (s.position - c.point).magnitude();
        // The check is one-sided because sampling can only overestimate the true distance. An
        // exact projection may come out closer than the search, but not farther.
        EXPECT_LE(got, brute + 1e-4f);
        // The sample is consistent with itself: its percent evaluates to its position.
        EXPECT_NEAR((c.spline->EvaluatePosition(s.percent) - s.position).magnitude(), 0, 1e-3);
    }
    auto onCurve = curved.Project(curved.EvaluatePosition(0.37));
    EXPECT_NEAR(onCurve.percent, 0.37, 1e-4);
}

TEST(Spline, ProjectionStaysInsideTheRange) {
    Spline s = Straight();
    auto full = s.Project({0, 0, 8});
    EXPECT_NEAR(full.percent, 0.8, 1e-5);
    // The nearest point overall is at 0.8, outside the allowed range, so the answer is the range's
    // end at 0.5, or z 5. Below, a point at 0.1 is raised to the lower limit 0.3 in the same way.
    auto part = s.Project({0, 0, 8}, 0.0, 0.5);
    EXPECT_NEAR(part.percent, 0.5, 1e-5);
    EXPECT_NEAR(part.position.z, 5.0f, 1e-4);
    EXPECT_NEAR(s.Project({0, 0, 1}, 0.3, 0.9).percent, 0.3, 1e-5);
}

TEST(Spline, DegenerateInputsAnswerSafely) {
    Spline empty;
    EXPECT_EQ(empty.Evaluate(0.5).position, Vector3{});
    EXPECT_EQ(empty.CalculateLength(), 0.0f);
    // With a single point there is no direction to move in, so whatever is projected lands on that
    // point.
    Spline one({{{1, 2, 3}}});
    EXPECT_EQ(one.Project({9, 9, 9}).position, Vector3(1, 2, 3));
    // Repeated points do not produce NaNs.
    Spline dup({{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 5}}, {{0, 0, 5}}});
    auto m = dup.Evaluate(0.5);
    EXPECT_FALSE(std::isnan(m.position.z));
    EXPECT_FALSE(std::isnan(m.forward.z));
    // The repeated points form segments of zero length and add nothing to the total.
    EXPECT_NEAR(dup.CalculateLength(), 5.0f, 1e-3);
}

TEST(Spline, TravelMovesByDistance) {
    Spline s = Straight();
    // 3 of 10 units is 0.3 of the way, so 0.2 becomes 0.5. Backward would give -0.1 and is held at
    // 0.
    EXPECT_NEAR(s.Travel(0.2, 3.0f), 0.5, 1e-6);
    EXPECT_NEAR(s.Travel(0.2, 3.0f, spline::SplineDirection::Backward), 0.0, 1e-6);
}
