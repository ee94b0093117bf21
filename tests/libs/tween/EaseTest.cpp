/*
 * Compares each easing curve with one known value, and tests name parsing and the project-wide
 * default ease. A single table of points drives both the curve test and the name round trip, so a
 * curve added there gets both checks. Only the last test needs an engine runtime, because the
 * default ease is kept in its settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libs/tween/Ease.h"
#include "libs/tween/TweenSettings.h"
#include "tests/support/RuntimeFixture.h"

using tween::Ease;

namespace {

struct Point {
    Ease ease;
    float t;
    float expected;
};

// Values from the curves' definitions at chosen points.
const Point POINTS[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
    {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.5f, 0.5f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
    {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
    {Ease::InOutCirc, 0.5f, 0.5f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.5f, 0.5f},
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndMatchesItsDefinition) {
    for (const Point& p : POINTS) {
        SCOPED_TRACE(std::string(tween::EaseName(p.ease)));
        EXPECT_FLOAT_EQ(tween::Evaluate(p.ease, 0), 0);
        EXPECT_FLOAT_EQ(tween::Evaluate(p.ease, 1), 1);
        // The tolerance is looser than for the end values because some expected numbers are
        // rounded.
        EXPECT_NEAR(tween::Evaluate(p.ease, p.t), p.expected, 1e-4f);
    }
}

TEST(Ease, NamesParseInTheFormsDataUses) {
    EXPECT_EQ(tween::ParseEase("OutQuad"), Ease::OutQuad);
    // Case, hyphens and spaces do not matter, but the letters must match a whole name. A near miss
    // such as outquadd gives no value instead of the closest curve.
    EXPECT_EQ(tween::ParseEase("out-quad"), Ease::OutQuad);
    EXPECT_EQ(tween::ParseEase("in out sine"), Ease::InOutSine);
    EXPECT_EQ(tween::ParseEase("linear"), Ease::Linear);
    EXPECT_EQ(tween::ParseEase("outquadd"), std::nullopt);
    for (const Point& p : POINTS) EXPECT_EQ(tween::ParseEase(tween::EaseName(p.ease)), p.ease);
}

TEST(Ease, UnsetFollowsTheProjectDefaultWhoseBuiltInValueIsOutQuad) {
    engine::Runtime runtime(hftest::HeadlessOptions());  // the settings are the runtime's
    EXPECT_EQ(tween::Settings().defaultEase, Ease::OutQuad);
    // Unset is looked up when evaluated, so a changed default takes effect at once: OutQuad at 0.5
    // is 1 - 0.5 * 0.5 = 0.75, Linear is 0.5.
    EXPECT_FLOAT_EQ(tween::Evaluate(Ease::Unset, 0.5f), 0.75f);
    tween::Settings().defaultEase = Ease::Linear;
    EXPECT_FLOAT_EQ(tween::Evaluate(Ease::Unset, 0.5f), 0.5f);
    tween::Settings().defaultEase = Ease::OutQuad;
}
