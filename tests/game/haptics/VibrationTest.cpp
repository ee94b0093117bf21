/*
 * Checks how a vibration request travels. NelVibrateManager gets a vibrator from its factory on
 * the first request, forwards requests to it unless the vibration switch is off, and releases it
 * when destroyed; iOSVibrator turns a request into calls on haptic generators. Recording and
 * counting doubles take the place of the device, and they write into storage owned by the test
 * because the code under test owns the doubles themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/framework/SettingSwitches.h"
#include "game/haptics/EmptyVibrator.h"
#include "game/haptics/NelVibrateManager.h"
#include "game/haptics/VibratorFactory.h"
#include "game/haptics/iOSVibrator.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::HapticGenerators;
using hayfield::VibrateType;

// Logs each call as a word, in order. The list is held by reference so the test can read it after
// handing this object over to the vibrator.
struct RecordingGenerators : HapticGenerators {
    explicit RecordingGenerators(std::vector<std::string>& calls) : calls(calls) {}
    void Prepare() override { calls.push_back("prepare"); }
    void ImpactOccurred(Impact i) override { calls.push_back(i == Impact::Heavy ? "heavy" : "medium"); }
    void SelectionChanged() override { calls.push_back("selection"); }
    void Release() override { calls.push_back("release"); }
    std::vector<std::string>& calls;
};

TEST(iOSVibrator, MapsEachTypeToItsGenerator) {
    std::vector<std::string> calls;
    hayfield::iOSVibrator v(std::make_unique<RecordingGenerators>(calls));
    v.Vibrate(VibrateType::Heavy);  // before Initialize: the generators are not ready
    v.Initialize();
    // The value 7 matches none of the named types used here and is expected to end up as a
    // selection, which is why that word appears twice in the result.
    for (VibrateType t : {VibrateType::Medium, VibrateType::Heavy, VibrateType::Selection, static_cast<VibrateType>(7)}) v.Vibrate(t);
    v.Release();
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "medium", "heavy", "selection", "selection", "release"}));
}

// Counts what the manager does with the vibrators it is given.
struct CountingVibrator : hayfield::IVibrate {
    // Lives outside the vibrator, so the released count can still be read once the vibrator is
    // gone.
    struct Counts {
        int made = 0, initialised = 0, vibrations = 0, released = 0;
    };
    explicit CountingVibrator(Counts& c) : c(c) { ++c.made; }
    void Initialize() override { ++c.initialised; }
    void Vibrate(VibrateType) override { ++c.vibrations; }
    void Release() override { ++c.released; }
    const char* Name() const override { return "Counting"; }
    Counts& c;
};

class NelVibrateManagerTest : public hftest::RuntimeTest {
protected:
    hayfield::NelVibrateManager* Manager() {
        auto* go = engine::GameObject::Create("VibrateManager");
        auto* m = go->AddComponent<hayfield::NelVibrateManager>();
        // The factory initialises the vibrator before handing it over, so an initialised count of
        // 1 also shows that the manager does not do it a second time. The lambda uses the
        // fixture's counts and must not outlive the fixture.
        m->SetFactory([this] {
            auto v = std::make_unique<CountingVibrator>(counts);
            v->Initialize();
            return v;
        });
        return m;
    }
    CountingVibrator::Counts counts;
};

TEST_F(NelVibrateManagerTest, OneVibratorForEveryCallReleasedWithTheManager) {
    engine::Trace::Capture trace;
    auto* m = Manager();
    // Creation waits for the first request, so a fresh manager has no vibrator yet.
    EXPECT_FALSE(m->hasVibrator());
    m->Vibrate(VibrateType::Medium);
    m->Vibrate(VibrateType::Heavy);
    EXPECT_EQ(counts.made, 1);
    EXPECT_EQ(counts.initialised, 1);
    EXPECT_EQ(counts.vibrations, 2);
    ASSERT_EQ(trace.Count("vibrate"), 2);
    EXPECT_EQ(trace.events().back()["type"], "Heavy");
    EXPECT_EQ(trace.events().back()["vibrator"], "Counting");

    engine::Object::Destroy(m->gameObject());
    // Destroy takes effect as the frame runs, and the release is counted after it.
    Frames(1);
    EXPECT_EQ(counts.released, 1);
}

TEST_F(NelVibrateManagerTest, NothingIsMadeOrReleasedWithoutAVibration) {
    auto* m = Manager();
    engine::Object::Destroy(m->gameObject());
    Frames(1);
    EXPECT_EQ(counts.made, 0);
    // Destroying a manager that never vibrated must cope with having no vibrator to release.
    EXPECT_EQ(counts.released, 0);
}

TEST_F(NelVibrateManagerTest, TheVibrationSwitchSilencesIt) {
    engine::Trace::Capture trace;
    auto* m = Manager();
    hayfield::SettingSwitches::Set(hayfield::SettingSwitch::Vibration, false);
    m->Vibrate(VibrateType::Heavy);
    EXPECT_EQ(counts.vibrations, 0);
    // A silenced request reaches no vibrator but still leaves one trace event, marked as silenced.
    ASSERT_EQ(trace.Count("vibrate"), 1);
    EXPECT_EQ(trace.events().back()["silenced"], true);
    hayfield::SettingSwitches::Set(hayfield::SettingSwitch::Vibration, true);
    // The static call is given no manager and has to find the one present. The count was 0 before,
    // so 1 shows that the request reached it.
    hayfield::NelVibrateManager::VibrateIfPresent(VibrateType::Selection);
    EXPECT_EQ(counts.vibrations, 1);
}

TEST_F(NelVibrateManagerTest, AHeadlessRunGetsTheEmptyVibrator) {
    auto v = hayfield::VibratorFactory::GetVibrator();
    EXPECT_STREQ(v->Name(), "EmptyVibrator");
    v->Vibrate(VibrateType::Heavy);  // completes without effect
    v->Release();
}

}  // namespace
