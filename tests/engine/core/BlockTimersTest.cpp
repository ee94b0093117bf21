/*
 * Checks the per-frame timing of named blocks. A name is exchanged for an id, times added under
 * that id sum up in the current frame, and EndFrame files the frame into a ring that is read back
 * by age. The first test feeds in made-up times, while the others measure a real sleep and the
 * phases of a running frame loop. No frame is recorded until timing is enabled.
 */
#include "engine/core/BlockTimers.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/RuntimeFixture.h"

using namespace engine;

TEST(BlockTimers, FramesSumTheirBlocksIntoARingOfHistory) {
    BlockTimers t;
    t.SetEnabled(true);
    int a = t.Id("a"), b = t.Id("b");
    EXPECT_EQ(t.Id("a"), a) << "a name keeps its id";
    EXPECT_EQ(t.Name(b), "b");
    t.Add(a, 1.0);
    t.Add(a, 2.0);
    t.Add(b, 0.5);
    t.EndFrame();
    EXPECT_FLOAT_EQ(t.Milliseconds(a), 3.0f);
    EXPECT_FLOAT_EQ(t.Milliseconds(b), 0.5f);
    t.EndFrame();
    EXPECT_FLOAT_EQ(t.Milliseconds(a), 0.0f) << "a new frame starts at zero";
    // The second argument is an age: 0 is the frame ended last, 1 the one before it.
    EXPECT_FLOAT_EQ(t.Milliseconds(a, 1), 3.0f);
    EXPECT_FLOAT_EQ(t.Average(a), 1.5f);
    EXPECT_FLOAT_EQ(t.Max(a), 3.0f);
    // Five frames more than the ring holds, so the oldest are overwritten and the last value added
    // is HISTORY + 4. Valid ages end at HISTORY - 1.
    for (int i = 0; i < BlockTimers::HISTORY + 5; ++i) {
        t.Add(a, i);
        t.EndFrame();
    }
    EXPECT_EQ(t.frames(), BlockTimers::HISTORY);
    EXPECT_FLOAT_EQ(t.Milliseconds(a), BlockTimers::HISTORY + 4.0f);
    EXPECT_FLOAT_EQ(t.Milliseconds(a, BlockTimers::HISTORY), 0.0f) << "outside the history";
    while (t.blockCount() < BlockTimers::MAX_BLOCKS) t.Id("x" + std::to_string(t.blockCount()));
    EXPECT_EQ(t.Id("one too many"), -1);
    t.Add(-1, 5.0);  // ignored
}

TEST(BlockTimers, AScopeMeasuresOnlyWhileEnabled) {
    BlockTimers t;
    int id = t.Id("sleep");
    {
        BlockTimers::Scope s(t, id);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    t.EndFrame();
    EXPECT_EQ(t.frames(), 0) << "off: no frames, no clock reads";
    t.SetEnabled(true);
    {
        BlockTimers::Scope s(t, id);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    t.EndFrame();
    // The sleep may last longer than asked, so only a lower bound can be checked.
    EXPECT_GE(t.Milliseconds(id), 1.9f);
}

TEST(BlockTimers, TheFrameLoopTimesItsPhasesInDeveloperMode) {
    auto o = hftest::HeadlessOptions();
    o.developerMode = true;
    Runtime rt(o);
    rt.StepFrames(3);
    auto& t = rt.Service<BlockTimers>();
    EXPECT_EQ(t.frames(), 3);
    for (const char* phase : {"frame", "input", "physics", "update", "tweens", "late update", "render"}) {
        int id = t.Id(phase);
        // Id registers a name it does not know, so getting an id proves nothing by itself. The
        // bound does: the seven phases hold ids 0 to 6 when the runtime registered them first.
        ASSERT_LT(id, 7) << phase << " was registered by the runtime";
        EXPECT_LE(t.Milliseconds(id), t.Milliseconds(t.Id("frame"))) << phase << " is part of the frame";
    }
}
