/*
 * Drives coroutines frame by frame and checks on which frame a step ran. Runner keeps a log of
 * "text@frame" entries, the routines write to it through Mark, and At builds the expected entry
 * from an offset to f0, the frame at which the fixture finished setting up. Frames(n) advances the
 * runtime between checks. The later tests cover what ends a routine early: a stop by handle, the
 * owner's destruction or deactivation, or an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

struct Runner : Component {
    std::vector<std::string> log;
    int Frame() const { return Time::frameCount(); }
    void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

class RoutineTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        runner = GameObject::Create("runner")->AddComponent<Runner>();
        // A frame passes before f0 is taken, so the offsets count from a runner that has already
        // been through one.
        Frames(1);
        f0 = Time::frameCount();
    }
    std::string At(const std::string& s, int frameOffset) const { return s + "@" + std::to_string(f0 + frameOffset); }
    Runner* runner = nullptr;
    int f0 = 0;
};

Routine Steps(Runner* r) {
    r->Mark("first");
    co_yield nullptr;
    r->Mark("next frame");
    co_yield WaitForSeconds{0.5f};
    r->Mark("half second");
    co_yield WaitForSecondsRealtime{0.25f};
    r->Mark("quarter real");
}

// The flag is read through a pointer at each test of the condition, so it must outlive the
// routine.
Routine Until(Runner* r, const bool* flag) {
    co_yield WaitUntil{[flag] { return *flag; }};
    r->Mark("until");
    co_yield WaitWhile{[flag] { return *flag; }};
    r->Mark("while");
}

Routine Child(Runner* r) {
    r->Mark("child");
    co_yield nullptr;
    r->Mark("child done");
}

Routine Parent(Runner* r) {
    r->Mark("parent");
    co_yield Child(r);
    r->Mark("parent again");
}

Routine Forever(Runner* r) {
    for (;;) {
        r->Mark("tick");
        co_yield nullptr;
    }
}

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartThenEachWaitKind) {
    // At half speed, scaled and real-time waits of the same length take different numbers of
    // frames, which tells the two kinds apart.
    Time::SetTimeScale(0.5f);
    auto h = StartRoutine(runner, Steps(runner));
    EXPECT_EQ(runner->log, (std::vector<std::string>{At("first", 0)}));
    Frames(1);
    EXPECT_EQ(runner->log.back(), At("next frame", 1));
    Frames(60);  // half a second of game time at half speed
    EXPECT_EQ(runner->log.back(), At("half second", 61));
    // 0.25 s of real time is 15 frames at 60 per second; were it scaled, it would take 30.
    Frames(15);
    EXPECT_EQ(runner->log.back(), At("quarter real", 76));
    EXPECT_FALSE(h.IsRunning());
    Time::SetTimeScale(1);
}

TEST_F(RoutineTest, WaitUntilIsTestedAtOnceThenEachFrame) {
    bool flag = true;
    StartRoutine(runner, Until(runner, &flag));
    EXPECT_EQ(runner->log, (std::vector<std::string>{At("until", 0)}));  // already true: no frame lost
    Frames(3);
    // The flag is still true, so the WaitWhile holds the routine back.
    EXPECT_EQ(runner->log.size(), 1u);
    flag = false;
    Frames(1);
    EXPECT_EQ(runner->log.back(), At("while", 4));
}

TEST_F(RoutineTest, AYieldedRoutineRunsAtOnceAndResumesItsParentWhenItEnds) {
    StartRoutine(runner, Parent(runner));
    Frames(1);
    // The parent resumes in the same frame in which its child ends, not one later.
    EXPECT_EQ(runner->log, (std::vector<std::string>{At("parent", 0), At("child", 0), At("child done", 1), At("parent again", 1)}));
    EXPECT_EQ(RunningRoutineCount(runner), 0);
}

TEST_F(RoutineTest, StopsWhenTheOwnerIsDestroyedOrDeactivatedButNotWhenDisabled) {
    auto h = StartRoutine(runner, Forever(runner));
    runner->SetEnabled(false);
    Frames(2);
    // One tick inside StartRoutine plus two frames: a disabled component keeps its routine
    // running.
    EXPECT_EQ(runner->log.size(), 3u);
    runner->SetEnabled(true);
    runner->gameObject()->SetActive(false);
    Frames(1);
    // Reactivating does not bring the routine back, so the count stays at 3.
    runner->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(runner->log.size(), 3u);
    EXPECT_FALSE(h.IsRunning());

    auto* other = GameObject::Create("other")->AddComponent<Runner>();
    auto g = StartRoutine(other, Forever(other));
    Object::Destroy(other->gameObject());
    Frames(3);
    EXPECT_FALSE(g.IsRunning());
}

TEST_F(RoutineTest, StopByHandleAndRefuseAnInactiveOwner) {
    auto h = StartRoutine(runner, Forever(runner));
    StopRoutine(h);
    Frames(2);
    EXPECT_EQ(runner->log.size(), 1u);
    runner->gameObject()->SetActive(false);
    Log::Capture capture;
    // An inactive owner is refused before the first step, so no tick joins the one from the
    // earlier start.
    auto none = StartRoutine(runner, Forever(runner));
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(capture.Contains("not active"));
    EXPECT_EQ(runner->log.size(), 1u);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    Log::Capture capture;
    // The lambda takes its runner as a parameter because a coroutine keeps a copy of its
    // parameters, while captures would stay in the temporary closure, gone by the second step.
    auto h = StartRoutine(runner, [](Runner* r) -> Routine {
        r->Mark("before");
        co_yield nullptr;
        throw std::runtime_error("routine broke");
    }(runner));
    Frames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("routine broke"));
}
