#include "game/input/TapDriver.h"

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "tests/support/BoardFixture.h"

namespace {

using hayfield::Mover;
using hayfield::PuzzleBoard;
using hayfield::TapDriver;

class TapDriverTest : public hftest::BoardTest {
protected:
    // Taps `m` and steps until the board is at rest again (or `seconds` pass); false when the
    // press did not reach the mover.
    bool TapUntilAtRest(PuzzleBoard* board, engine::Camera* cam, Mover* m, float seconds = 20) {
        TapDriver tap;
        EXPECT_TRUE(tap.Press(*m, *cam)) << tap.error();
        RunFor(seconds, [&] {
            tap.Step();
            return tap.failed() || (!tap.busy() && board->AtRest());
        });
        error = tap.error();
        return !tap.failed();
    }
    std::string error;
};

// Through the event system: the back mover's tap bumps it, the board is not at rest until it has
// glided home, and the right order then clears the board. Every press is a PointerDown on the
// mover it was aimed at.
TEST_F(TapDriverTest, TapsReachTheMoverAndTheBoardComesToRestAfterABump) {
    PuzzleBoard* board = BuildBoard("map:\n  . ^ .\n  . ^ .\nopen: N\n");
    engine::Camera* cam = TapDriver::AddViewCamera(*board);
    Frames(2);
    Mover* a = MoverById(board, "A");
    Mover* b = MoverById(board, "B");
    ASSERT_TRUE(board->AtRest());
    engine::Trace::Capture trace;

    bool wasAway = false;
    TapDriver tap;
    ASSERT_TRUE(tap.Press(*b, *cam));
    EXPECT_FALSE(tap.Press(*a, *cam)) << "one tap at a time";
    RunFor(20, [&] {
        tap.Step();
        wasAway = wasAway || !board->AtRest();
        return wasAway && !tap.busy() && board->AtRest();
    });
    EXPECT_FALSE(tap.failed()) << tap.error();
    EXPECT_TRUE(wasAway);
    EXPECT_EQ(trace.Count("OnRevert"), 1);
    EXPECT_FALSE(b->IsSolved().Value());

    EXPECT_TRUE(TapUntilAtRest(board, cam, a)) << error;
    EXPECT_TRUE(TapUntilAtRest(board, cam, b)) << error;
    RunFor(10, [&] { return trace.Count("OnClearMessage") > 0; });
    EXPECT_EQ(trace.Count("OnClearMessage"), 1);
    std::vector<std::string> pressed;
    for (const auto& e : trace.events())
        if (e.value("event", "") == "PointerDown") pressed.push_back(e.value("object", ""));
    EXPECT_EQ(pressed, (std::vector<std::string>{"MoverB", "MoverA", "MoverB"}));
}

// Seen from low down the front mover hides the one behind it: a press aimed at the hidden one
// reaches the front one instead, and the driver says its tap did not reach its mover.
TEST_F(TapDriverTest, APressThatReachesAnotherObjectFails) {
    PuzzleBoard* board = BuildBoard("map:\n  ^\n  ^\nopen: N\ncamera: pitch 20\n");
    engine::Camera* cam = TapDriver::AddViewCamera(*board);
    Frames(2);
    engine::Trace::Capture trace;
    EXPECT_FALSE(TapUntilAtRest(board, cam, MoverById(board, "A")));
    EXPECT_NE(error.find("did not reach"), std::string::npos) << error;
    ASSERT_EQ(trace.Count("PointerDown"), 1);
    for (const auto& e : trace.events()) {
        if (e.value("event", "") == "PointerDown") {
            EXPECT_EQ(e.value("object", ""), "MoverB");
        }
    }
}

}  // namespace
