#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

struct DeltaProbe : Component {
    int updates = 0;
    float delta = -1;  // Time::deltaTime() as Update saw it last
    void Update() override {
        ++updates;
        delta = Time::deltaTime();
    }
};

class TimeTest : public hftest::RuntimeTest {
protected:
    void TearDown() override {
        Time::SetTimeScale(1);
        RuntimeTest::TearDown();
    }
    void FreshRuntime() {
        runtime.reset();
        runtime = std::make_unique<Runtime>(hftest::HeadlessOptions());
    }
};

// One second of 1/60 s frames at each scale: game time and fixed steps stretch with the scale,
// unscaled time, frames and Updates do not; a fixed step sees the fixed delta, Update the frame's.
TEST_F(TimeTest, TimeScaleStretchesGameTimeAndFixedStepsOnly) {
    struct Row {
        float scale;
        int fixedSteps;
    } rows[] = {{1, 50}, {2, 100}, {0.5f, 25}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        FreshRuntime();
        Time::SetTimeScale(row.scale);
        int fixed = 0;
        bool fixedSeesFixedDelta = true;
        runtime->AddHook(FramePhase::FixedStep, [&] {
            ++fixed;
            fixedSeesFixedDelta &= Time::inFixedTimeStep() && Time::deltaTime() == Time::fixedDeltaTime();
        });
        auto* probe = GameObject::Create("probe")->AddComponent<DeltaProbe>();
        const float step = runtime->options().frameStep;
        Frames(60);
        EXPECT_EQ(fixed, row.fixedSteps);
        EXPECT_TRUE(fixedSeesFixedDelta);
        EXPECT_FALSE(Time::inFixedTimeStep());
        EXPECT_NEAR(probe->delta, step * row.scale, 1e-6f);
        EXPECT_NEAR(Time::deltaTime(), step * row.scale, 1e-6f);
        EXPECT_NEAR(Time::time(), row.scale, 1e-4f);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), step);
        EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
        EXPECT_EQ(Time::frameCount(), 60);
        EXPECT_EQ(probe->updates, 60);
    }
}

// A stalled frame counts as at most 0.1 s, so it cannot run away with fixed steps.
TEST_F(TimeTest, ALongFrameIsClamped) {
    struct Row {
        float realDelta;
        float counted;
        int fixedSteps;
    } rows[] = {{0.05f, 0.05f, 2}, {0.5f, 0.1f, 5}, {30.0f, 0.1f, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.realDelta);
        FreshRuntime();
        int fixed = 0;
        runtime->AddHook(FramePhase::FixedStep, [&] { ++fixed; });
        runtime->Step(row.realDelta);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), row.counted);
        EXPECT_FLOAT_EQ(Time::deltaTime(), row.counted);
        EXPECT_FLOAT_EQ(Time::unscaledTime(), row.counted);
        EXPECT_FLOAT_EQ(Time::time(), row.counted);
        EXPECT_EQ(fixed, row.fixedSteps);
        EXPECT_EQ(Time::frameCount(), 1);
    }
}

}  // namespace
