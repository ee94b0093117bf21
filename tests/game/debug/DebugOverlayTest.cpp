/*
 * Checks the developer overlay inside a headless runtime: when it exists, what it draws over, how
 * it opens and what its buttons and texts show. Input goes in as a real player's would, through
 * input scripts or fed finger events, and takes effect when the runtime is stepped, so each test
 * steps before it looks. The buttons come from the DevActions service, the log text from the
 * runtime's log history and the timer text from the measured phases. Log echo is shared by the
 * whole process and is put back after each test.
 */
#include "game/debug/DebugOverlay.h"

#include <gtest/gtest.h>

#include "engine/core/BlockTimers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/DevActions.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;
using hayfield::DebugOverlay;
using hayfield::DevActions;

namespace {
// Gives each test a fresh developer-mode runtime with the overlay installed, closed and one frame
// old.
class DebugOverlayTest : public ::testing::Test {
protected:
    // Developer mode has to be set before the runtime is made, since Install gives nullptr without
    // it.
    void SetUp() override {
        auto o = hftest::HeadlessOptions();
        o.developerMode = true;
        runtime = std::make_unique<Runtime>(o);
        overlay = DebugOverlay::Install();
        ASSERT_NE(overlay, nullptr);
        runtime->Step();
    }
    // Echo is switched on here and not in the test that turns it off, so it comes back even when
    // that test stops at a failed ASSERT.
    void TearDown() override {
        Log::SetEcho(true);
        runtime.reset();
    }
    // Runs a script written for the frames after this one.
    void Script(const std::string& json) {
        // A script that does not parse fails the test with the parser's message, but the ASSERT
        // leaves only this helper and the test goes on.
        std::string err;
        auto s = InputScript::Parse(json, "test", err);
        ASSERT_TRUE(s) << err;
        s->Install();
    }
    // Takes the middle between two opposite corners: corners at (100, 40) and (300, 100) give
    // (200, 70). The result is used directly as the x and y of a scripted tap.
    Vector2 CentreOf(Button* b) {
        Vector3 c[4];
        b->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    int Frame() const { return Time::frameCount(); }
    std::unique_ptr<Runtime> runtime;
    DebugOverlay* overlay = nullptr;
};
}  // namespace

// Does not use the fixture, which always switches developer mode on.
TEST(DebugOverlayInstall, OnlyInDeveloperMode) {
    Runtime rt(hftest::HeadlessOptions());
    EXPECT_EQ(DebugOverlay::Install(), nullptr);
    EXPECT_FALSE(rt.Service<BlockTimers>().enabled()) << "the timers cost nothing outside developer mode";
}

// Developer mode puts the overlay over everything, also canvases made after it high in the order
// (the ad canvas sits at 500).
TEST_F(DebugOverlayTest, DrawsOverEveryOtherCanvas) {
    // The last round uses the order just below the maximum. The canvases of earlier rounds stay
    // alive, so the overlay has to beat all of them together.
    for (int order : {500, 10000, Canvas::MAX_SORTING_ORDER - 1}) {
        GameObject* other = GameObject::Create("Other");
        other->AddComponent<RectTransform>();
        other->AddComponent<Canvas>()->SetSortingOrder(order);
        runtime->Step();
        auto canvases = Canvas::activeCanvases();
        ASSERT_FALSE(canvases.empty());
        // The last canvas in the list is the one on top.
        EXPECT_EQ(canvases.back(), overlay->GetComponent<Canvas>()) << "below a canvas at " << order;
    }
}

TEST_F(DebugOverlayTest, F1OpensAndAPressedButtonRunsItsEquipment) {
    DevActions& dev = runtime->Service<DevActions>();
    int runs = 0;
    dev.Add("Test", "Ping", [&] {
        ++runs;
        Trace::Event("TestEquipment.ping");
        return std::string("pinged");
    });
    EXPECT_EQ(DebugOverlay::Install(), overlay) << "one overlay per runtime";
    EXPECT_FALSE(overlay->isOpen());
    // The doubled braces are fmt's way of writing a single one. The key is due in the next frame,
    // and three steps leave room for the overlay to open.
    Script(fmt::format(R"([{{"frame": {}, "type": "key", "key": "F1"}}])", Frame() + 1));
    runtime->StepFrames(3);
    ASSERT_TRUE(overlay->isOpen());
    Button* ping = overlay->FindButton("Test/Ping");
    ASSERT_NE(ping, nullptr);

    Trace::Capture trace;
    // The place is read from the laid-out button, so the tap also proves that the button can be
    // hit where it is drawn.
    Vector2 at = CentreOf(ping);
    Script(fmt::format(R"([{{"frame": {}, "type": "tap", "x": {}, "y": {}}}])", Frame() + 1, at.x, at.y));
    runtime->StepFrames(4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(trace.Count("TestEquipment.ping"), 1);
    EXPECT_NE(overlay->reportsText()->text().find("Test/Ping: pinged"), std::string::npos);

    // A later report of the equipment shows too; F1 closes again.
    dev.Report("Test/Ping: answered");
    // The key is due one frame later than before, so the single step below shows the new report
    // while the overlay is still open. At frame 10 the key comes at 12: Step runs frame 11, and
    // StepFrames(3) then covers the key.
    Script(fmt::format(R"([{{"frame": {}, "type": "key", "key": "F1"}}])", Frame() + 2));
    runtime->Step();
    EXPECT_NE(overlay->reportsText()->text().find("answered"), std::string::npos);
    runtime->StepFrames(3);
    EXPECT_FALSE(overlay->isOpen());
}

// Added and removed actions reach the overlay with the next step, so the test steps after each
// change.
TEST_F(DebugOverlayTest, ButtonsFollowTheActionsThatAreRegistered) {
    overlay->SetOpen(true);
    DevActions& dev = runtime->Service<DevActions>();
    int id = dev.Add("Music", "Play", [] { return std::string("playing"); });
    runtime->Step();
    EXPECT_NE(overlay->FindButton("Music/Play"), nullptr);
    overlay->SetEquipmentShown(false);
    // Folding hides the button but keeps it, so FindButton still returns it. Only removing the
    // action makes it go away.
    EXPECT_FALSE(overlay->FindButton("Music/Play")->gameObject()->activeInHierarchy()) << "folded away";
    overlay->SetEquipmentShown(true);
    dev.Remove(id);
    runtime->Step();
    EXPECT_EQ(overlay->FindButton("Music/Play"), nullptr) << "no button for equipment that has gone";
}

TEST_F(DebugOverlayTest, LogLinesAfterTheEchoIsOffShowWithTheirColours) {
    overlay->SetOpen(true);
    Log::Capture quiet;  // keeps the test's output clean; the overlay reads the runtime's history
    Log::SetEcho(false);
    Log::Info("stage <color=olive>1</color> started");
    Log::Warning("a warning line");
    runtime->Step();
    const Text* log = overlay->logText();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->richText());
    // visibleText is the text with its tags taken out, while text() at the end of the test still
    // holds them and so shows the colour.
    std::string shown = log->visibleText();
    EXPECT_NE(shown.find("stage 1 started"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<color"), std::string::npos) << "tags are drawn as colour, not shown";
    EXPECT_NE(shown.find("a warning line"), std::string::npos);
    EXPECT_NE(log->text().find("<color=#FFD23F>a warning line"), std::string::npos) << "warnings in yellow";
}

// The gesture depends on how many fingers are down, not on their ids, and toggles once when the
// third arrives.
TEST_F(DebugOverlayTest, ThreeFingersToggleTheOverlay) {
    auto finger = [](InputEvent::Kind k, int id) {
        InputEvent e;
        e.kind = k;
        e.finger = id;
        Input::Feed(e);
    };
    for (int id : {1, 2, 3}) finger(InputEvent::Kind::FingerDown, id);
    runtime->Step();
    EXPECT_TRUE(overlay->isOpen());
    runtime->Step();
    EXPECT_TRUE(overlay->isOpen()) << "fingers resting do not toggle again";
    // Fingers 1 to 3 lift before 4 and 5 go down, all ahead of one step, so two are down when it
    // runs. Finger 6 then makes three and closes the overlay.
    for (int id : {1, 2, 3}) finger(InputEvent::Kind::FingerUp, id);
    finger(InputEvent::Kind::FingerDown, 4);
    finger(InputEvent::Kind::FingerDown, 5);
    runtime->Step();
    EXPECT_TRUE(overlay->isOpen()) << "two fingers are not the gesture";
    finger(InputEvent::Kind::FingerDown, 6);
    runtime->Step();
    EXPECT_FALSE(overlay->isOpen());
}

TEST_F(DebugOverlayTest, TimersShowEveryPhase) {
    overlay->SetOpen(true);
    runtime->StepFrames(3);
    std::string shown = overlay->timersText()->visibleText();
    for (const char* phase : {"frame", "input", "physics", "update", "tweens", "late update", "render"})
        EXPECT_NE(shown.find(phase), std::string::npos) << phase;
}
