/*
 * Checks mouse recording and replay, both by handing a recorder steps of chosen length and by
 * letting the runtime's frame loop drive it. For a replay, records go in through SetRecords,
 * StartSimulation begins it, and the reads after a step are compared with traced values. Recording
 * runs the other way: Press, Release and Move feed the engine, Frames takes the samples and
 * GetRecords hands them out. Positions depend on the static engine::Screen size.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/input/MouseRecorderInputStrategy.h"
#include "InputTestSupport.h"

using namespace hayfield;
using namespace inputtest;
using engine::Vector2;
using engine::Vector3;
using M = MouseMoveRecorderInputStrategy;

namespace {

using RecorderTest = InputTest;

std::vector<MouseClickRecord> Clicks(std::initializer_list<std::pair<float, bool>> samples) {
    std::vector<MouseClickRecord> r;
    for (auto [t, down] : samples) r.push_back({t, down});
    return r;
}

// One replay step: the seconds handed to the recorder, before the speed is applied, and the three
// answers expected once that step is done.
struct Step {
    float frameStep;
    bool down, held, up;
};
// Starts the replay afresh, so the same records can be run again at another speed. The reads come
// after SimulateStep because the answers belong to the step just taken.
void ExpectReplay(MouseClickRecorderInputStrategy& rec, float speed, const std::vector<Step>& steps) {
    rec.StartSimulation(speed);
    for (size_t i = 0; i < steps.size(); ++i) {
        rec.SimulateStep(steps[i].frameStep);
        SCOPED_TRACE("step " + std::to_string(i + 1) + " at speed " + std::to_string(speed));
        EXPECT_EQ(rec.GetMouseButtonDown(0), steps[i].down);
        EXPECT_EQ(rec.GetMouseButton(0), steps[i].held);
        EXPECT_EQ(rec.GetMouseButtonUp(0), steps[i].up);
    }
}

// Went-up comes from looking ahead to the next sample. At speed 1 the second step takes the sample
// at 2, finds the up sample at 3 next, and answers held and up together; the third step then
// answers nothing.
TEST_F(RecorderTest, ClickReplayAnnouncesTheReleaseOneStepEarlyAtEitherSpeed) {
    MouseClickRecorderInputStrategy rec;
    rec.SetRecords(Clicks({{0, false}, {1, true}, {2, true}, {3, false}, {4, false}}));
    // Frames of 1 s: the first step takes the samples at 0 and 1 (the one at 1 exactly due).
    ExpectReplay(rec, 1, {{1, true, true, false}, {1, false, true, true}, {1, false, false, false},
                          {1, false, false, false}, {1, false, false, false}});
    // At half speed the clock reads 0.5, 1.0, 1.5 ...: steps without a due sample keep the held
    // state unless the previous step raised went-up.
    ExpectReplay(rec, 0.5f, {{1, false, false, false}, {1, true, true, false}, {1, false, true, false},
                             {1, false, true, true}, {1, false, false, false}, {1, false, false, false}});
    // Several samples due in one step count as pressed when any of them is.
    rec.SetRecords(Clicks({{0, false}, {0.2f, true}, {0.4f, false}}));
    // All three samples are due at 1 s. The pressed one at 0.2 outweighs the up one at 0.4, and
    // with no sample left to look ahead to, went-up stays false and the button remains held.
    ExpectReplay(rec, 1, {{1, true, true, false}, {1, false, true, false}});
    // A replay never ends by itself; the last held answer stays.
    rec.SimulateStep(10);
    EXPECT_TRUE(rec.GetMouseButton(0));
}

TEST_F(RecorderTest, ReplayedReadsOfOtherButtonsFailAndAnEmptyReplayIsHarmless) {
    MouseRecorderInputStrategy rec;
    EXPECT_FALSE(rec.GetMouseButton(1));  // not replaying: the engine
    rec.StartSimulation(1);
    EXPECT_THROW(rec.GetMouseButton(1), NotImplementedError);
    EXPECT_THROW(rec.GetMouseButtonDown(2), NotImplementedError);
    Move({40, 50});
    Frames(3);
    EXPECT_FALSE(rec.GetMouseButton(0) || rec.GetMouseButtonDown(0) || rec.GetMouseButtonUp(0));
    // Without move samples the replay has no place of its own to give, so the engine's pointer
    // shows through.
    EXPECT_EQ(rec.mousePosition(), Vector3(40, 50, 0));
}

TEST_F(RecorderTest, MoveReplayInterpolatesBetweenSamplesOnTheCurrentScreen) {
    engine::Screen::SetSize(1000, 2000);
    M rec(MouseMoveRecorderSimulatePositionType::Fixed);
    rec.SetRecords({{0, {0.5f, 0.5f}, {0.5f, 0.5f}}, {1, {0.5f, 0.75f}, {0.5f, 0.75f}}});
    rec.StartSimulation(1);
    rec.SimulateStep(0.25f);
    // A quarter of the way from 0.5 to 0.75 is 0.5625, which is 1125 of the 2000 px height.
    EXPECT_EQ(rec.mousePosition(), Vector3(500, 1125, 0));
    rec.SimulateStep(5);  // past the last sample: stays there
    EXPECT_EQ(rec.mousePosition(), Vector3(500, 1500, 0));
    rec.StopSimulation();
    Move({7, 8});
    Frames(1);
    EXPECT_EQ(rec.mousePosition(), Vector3(7, 8, 0));
}

TEST_F(RecorderTest, PositionFormsKeepAPlaceAcrossScreens) {
    engine::Screen::SetSize(1080, 1920);
    Vector3 p{270, 960, 0};
    EXPECT_EQ(M::MousePositionToViewportPosition(p), Vector2(0.25f, 0.5f));
    // The fixed form measures both axes in screen heights from the centre: x is (270 - 540) / 1920
    // + 0.5 = 0.359375. The viewport form divides x by the width instead, 270 / 1080 = 0.25.
    Vector2 fixed = M::MousePositionToFixedPosition(p);
    EXPECT_EQ(fixed, Vector2(0.359375f, 0.5f));
    EXPECT_EQ(M::FixedPositionToMousePosition(fixed), p);

    engine::Screen::SetSize(1080, 2340);
    EXPECT_EQ(M::ViewportPositionToMousePosition({0.25f, 0.5f}), Vector3(270, 1170, 0));
    // On the taller screen the forms part: fixed gives (0.359375 - 0.5) * 2340 + 540 = 210.9375,
    // while viewport keeps its quarter of the width, 270.
    EXPECT_EQ(M::FixedPositionToMousePosition(fixed), Vector3(210.9375f, 1170, 0));

    engine::Screen::SetSize(540, 960);  // same aspect: both forms agree
    EXPECT_EQ(M::ViewportPositionToMousePosition({0.25f, 0.5f}), Vector3(135, 480, 0));
    EXPECT_EQ(M::FixedPositionToMousePosition(fixed), Vector3(135, 480, 0));
}

TEST_F(RecorderTest, RecordingSamplesEveryFrameFromZeroAndKeepsAOneFrameTap) {
    MouseRecorderInputStrategy rec;
    Frames(5);
    rec.StartRecording();
    Move({100, 100});
    Frames(1);
    Press({100, 100});
    Release({100, 100});  // within one frame
    Frames(1);
    Move({200, 300});
    Frames(1);
    Press({200, 300});
    Frames(2);
    Release({200, 300});
    Frames(1);
    rec.StopRecording();
    Frames(3);  // nothing sampled after the stop

    MouseRecords r = rec.GetRecords();
    ASSERT_EQ(r.ClickRecords.size(), 6u);
    ASSERT_EQ(r.MoveRecords.size(), 6u);
    std::vector<bool> held;
    for (size_t i = 0; i < r.ClickRecords.size(); ++i) {
        held.push_back(r.ClickRecords[i].IsLeftDown);
        EXPECT_NEAR(r.ClickRecords[i].Time, static_cast<float>(i) / 60.0f, 1e-5f);
        EXPECT_EQ(r.MoveRecords[i].Time, r.ClickRecords[i].Time);
    }
    // By frame: move, tap, move, press, still held, release. The tap's sample is down although its
    // release arrived before the frame ran.
    EXPECT_EQ(held, (std::vector<bool>{false, true, false, true, true, false}));
    EXPECT_EQ(r.MoveRecords[1].Viewport, Vector2(100.0f / 540, 100.0f / 960));
    Vector3 last = M::FixedPositionToMousePosition(r.MoveRecords[5].FixedPosition);
    EXPECT_NEAR(last.x, 200, 1e-3f);
    EXPECT_NEAR(last.y, 300, 1e-3f);

    // Restarting while recording throws the samples away.
    rec.StartRecording();
    Frames(2);
    rec.StartRecording();
    Frames(1);
    rec.StopRecording();
    EXPECT_EQ(rec.GetRecords().ClickRecords.size(), 1u);
    EXPECT_EQ(rec.GetRecords().ClickRecords[0].Time, 0.0f);

    // A stop right after the start took no sample: an empty list.
    rec.StartRecording();
    rec.StopRecording();
    EXPECT_TRUE(rec.GetRecords().ClickRecords.empty());
    EXPECT_TRUE(rec.GetRecords().MoveRecords.empty());
}

TEST_F(RecorderTest, ReplayThroughTheFrameLoopAnswersInTheNextFrame) {
    MouseRecorderInputStrategy rec;
    rec.SetRecords({Clicks({{0, false}, {1.0f / 60, true}, {2.0f / 60, false}}),
                    {{0, {0.5f, 0.5f}, {0.5f, 0.5f}}}});
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<FacadeProbe>();
    // The recorder lives on the stack, so the shared pointer gets a deleter that does nothing, and
    // the null injection below must take it out of the facade before the test returns.
    NelInput::InjectInputStrategy(std::shared_ptr<IInputStrategy>(&rec, [](IInputStrategy*) {}));
    rec.StartSimulation(1);
    Frames(3);
    NelInput::InjectInputStrategy(nullptr);
    // Frame 1 reads the answers from before any step; frame 2 those of step 1 (samples 0 and 1
    // due, sample 2 next and up), frame 3 those of step 2.
    ASSERT_EQ(probe->frames.size(), 3u);
    EXPECT_EQ(probe->frames[1], (Reads{true, true, true, {270, 480, 0}}));
    EXPECT_EQ(probe->frames[2], (Reads{false, false, false, {270, 480, 0}}));
}

TEST_F(RecorderTest, ASceneUnloadStopsTheSingleRecordersButNotTheirOwner) {
    engine::SceneManager::RegisterScene("Empty", [](const std::string&, engine::Scene&) { return true; });
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Empty"));
    MouseRecorderInputStrategy rec;
    rec.StartRecording();
    rec.StartSimulation(1);
    Frames(2);
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Empty"));
    EXPECT_FALSE(rec.clickRecorder().IsRecording() || rec.clickRecorder().IsSimulating());
    EXPECT_FALSE(rec.moveRecorder().IsRecording() || rec.moveRecorder().IsSimulating());
    // The owner keeps flags of its own, so it still reports both as running while its two
    // recorders are idle, until it is stopped itself.
    EXPECT_TRUE(rec.IsRecording() && rec.IsSimulating());
    size_t samples = rec.GetRecords().ClickRecords.size();
    EXPECT_EQ(samples, 2u);
    Frames(2);
    EXPECT_EQ(rec.GetRecords().ClickRecords.size(), samples);
    rec.StopRecording();  // stopping the stopped recorders changes nothing
    EXPECT_EQ(rec.GetRecords().ClickRecords.size(), samples);
    EXPECT_FALSE(rec.IsRecording());
}

}  // namespace
