/*
 * Checks how a camera's field of view answers to the move and revert messages. The fixture builds
 * a camera and a handler that refers to it from JSON; the tests publish messages, let frames pass
 * through FovAfter and read the value off the camera. FovAfter advances the clock, so successive
 * calls add up.
 */
#include <gtest/gtest.h>

#include "game/board/Messages.h"
#include "game/promo/CrashMovieHandler.h"
#include "libs/vcam/VirtualCamera.h"
#include "PromoTestSupport.h"

using namespace hayfield;

namespace {

class CrashMovieHandlerTest : public promotest::PromoTest {
protected:
    // Has to match the _fieldOfView in the JSON below.
    static constexpr float AUTHORED = 40.0f;
    void SetUp() override {
        PromoTest::SetUp();
        Build(R"([{"id": "cam", "name": "CrashCamera", "components": [{"type": "VirtualCamera", "fields": {"_fieldOfView": 40}}]},
                  {"id": "crash", "name": "Crash", "components": [{"type": "CrashMovieHandler", "fields": {"_crashCamera": "cam"}}]}])");
        cam = Find("CrashCamera")->GetComponent<vcam::VirtualCamera>();
        handler = Find("Crash")->GetComponent<CrashMovieHandler>();
        Frames(1);
    }
    // FOV `seconds` after now, in 1/60 s frames.
    float FovAfter(float seconds) {
        Seconds(seconds);
        return cam->fieldOfView();
    }
    vcam::VirtualCamera* cam = nullptr;
    CrashMovieHandler* handler = nullptr;
};

TEST_F(CrashMovieHandlerTest, AMoveHoldsTheFovForOneSecondThenZoomsLinearlyToTwentyOverTheNext) {
    EXPECT_EQ(handler->defaultFOV(), AUTHORED);
    PublishOnMove();
    // Times count from the move, so the loop passes only the difference to FovAfter. The zoom
    // loses 20 degrees per second, about 0.33 per frame, which the 0.4 tolerance covers.
    struct { float at, fov; } expect[] = {{0.5f, 40}, {1.0f, 40}, {1.25f, 35}, {1.5f, 30}, {1.75f, 25}, {2.0f, 20}, {3.0f, 20}};
    float now = 0;
    for (auto& e : expect) {
        EXPECT_NEAR(FovAfter(e.at - now), e.fov, 0.4f) << "at " << e.at << " s";
        now = e.at;
    }
}

TEST_F(CrashMovieHandlerTest, ARevertMidZoomPutsTheAuthoredFovBackAtOnceAndForGood) {
    PublishOnMove();
    EXPECT_NEAR(FovAfter(1.5f), 30, 0.4f);
    PublishOnRevert();
    EXPECT_EQ(cam->fieldOfView(), AUTHORED);
    // A zoom still running would have reached 20 by now.
    EXPECT_EQ(FovAfter(1.0f), AUTHORED);
    PublishOnRevert();  // a revert without a running zoom changes nothing
    EXPECT_EQ(cam->fieldOfView(), AUTHORED);
}

TEST_F(CrashMovieHandlerTest, ASecondMoveStopsTheZoomAndStartsAgainFromTheAuthoredFovAfterItsDelay) {
    PublishOnMove();
    EXPECT_NEAR(FovAfter(1.5f), 30, 0.4f);
    PublishOnMove();
    EXPECT_NEAR(FovAfter(0.9f), 30, 0.4f);   // the delay keeps the value it had
    EXPECT_NEAR(FovAfter(0.35f), 35, 0.4f);  // 0.25 s into a zoom from 40
    EXPECT_NEAR(FovAfter(1.0f), 20, 0.4f);
}

}  // namespace
