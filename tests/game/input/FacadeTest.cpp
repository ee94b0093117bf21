/*
 * Checks what game code reads through NelInput and through the gate formed by UIBase and
 * InputBlockedByUIStrategy. NelInput answers from an injected strategy, which it keeps alive, and
 * from the engine when there is none. The gated strategy passes the engine's button reads on only
 * for a press that landed on the gate, while the pointer position stays readable. Helpers queue
 * pointer and key events that a frame then delivers, so the cases queue, step a frame and read.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/input/NelInput.h"
#include "game/input/UIBase.h"
#include "tests/support/UiTestSupport.h"
#include "InputTestSupport.h"

using namespace hayfield;
using namespace inputtest;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {

// Answers every read with fixed values.
class FixedStrategy final : public IInputStrategy {
public:
    // Position, button and key all differ from what the facade test feeds the engine (10, 20,
    // button 0, Q), so an answer shows which source it came from.
    Vector3 mousePosition() override { return {1, 2, 0}; }
    bool GetMouseButton(int b) override { return b == 2; }
    bool GetMouseButtonDown(int) override { return true; }
    bool GetMouseButtonUp(int) override { return true; }
    bool GetKey(KeyCode k) override { return k == KeyCode::Z; }
    bool GetKeyDown(KeyCode) override { return true; }
    bool GetKeyUp(KeyCode) override { return true; }
};

using FacadeTest = InputTest;

TEST_F(FacadeTest, ReadsTheEngineUntilAStrategyIsInjectedAndKeepsThatStrategyAlive) {
    Press({10, 20});
    Key(KeyCode::Q, true);
    Frames(1);
    EXPECT_EQ(NelInput::mousePosition(), Vector3(10, 20, 0));
    EXPECT_TRUE(NelInput::GetMouseButton(0));
    EXPECT_TRUE(NelInput::GetMouseButtonDown(0));
    EXPECT_FALSE(NelInput::GetMouseButtonDown(1));
    EXPECT_FALSE(NelInput::GetMouseButtonUp(0));
    EXPECT_TRUE(NelInput::GetKey(KeyCode::Q));
    EXPECT_TRUE(NelInput::GetKeyDown(KeyCode::Q));
    EXPECT_FALSE(NelInput::GetKeyUp(KeyCode::Q));
    EXPECT_EQ(NelInput::inputStrategy(), NelInput::defaultStrategy());

    // A weak handle does not keep the strategy alive, so it tells whether the facade holds a
    // reference of its own.
    std::weak_ptr<IInputStrategy> watch;
    {
        auto s = std::make_shared<FixedStrategy>();
        watch = s;
        NelInput::InjectInputStrategy(s);
    }
    // The injector let go; the facade still holds it and answers through it at once.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(NelInput::mousePosition(), Vector3(1, 2, 0));
    EXPECT_TRUE(NelInput::GetMouseButton(2));
    // Button 0 is still held in the engine, so false here shows that the two sources are not
    // mixed.
    EXPECT_FALSE(NelInput::GetMouseButton(0));
    EXPECT_TRUE(NelInput::GetKey(KeyCode::Z));

    NelInput::InjectInputStrategy(nullptr);  // an empty strategy reads the engine
    // The facade held the last reference, so replacing the strategy destroys it at once.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(NelInput::mousePosition(), Vector3(10, 20, 0));
    EXPECT_TRUE(NelInput::GetMouseButton(0));
    // Still true because no frame has run since the key went down; the switch of strategies does
    // not lose the engine's state.
    EXPECT_TRUE(NelInput::GetKeyDown(KeyCode::Q));
}

TEST_F(FacadeTest, InAFrameWithAPressThePositionIsWhereThePressHappened) {
    Move({5, 5});
    Press({100, 200});
    Move({300, 400});  // the pointer moved on within the same frame
    Frames(1);
    // The engine reports the latest position, while the facade must report the press position, or
    // a quick swipe would seem to start where it ended.
    EXPECT_EQ(engine::Input::mousePosition(), Vector2(300, 400));
    EXPECT_EQ(NelInput::mousePosition(), Vector3(100, 200, 0));
    // No press happens in this frame, so the facade follows the pointer again.
    Frames(1);
    EXPECT_EQ(NelInput::mousePosition(), Vector3(300, 400, 0));
}

// A 540 x 960 screen: the gate covers the lower half, a button sits on it at the centre.
class GateTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        canvas = uitest::MakeCanvas("Canvas");
        // Sizes are in canvas units, two to a pixel here: 1080 by 960 units cover 540 by 480
        // pixels, the lower half of the screen.
        engine::RectTransform* area = uitest::MakeElement("Gate", canvas, {0.5f, 0.0f}, {0, 0}, {1080, 960});
        area->gameObject()->AddComponent<engine::Image>();
        gate = area->gameObject()->AddComponent<UIBase>();
        gate->OnPointerDownEvent().AddListener([this] { ++downEvents; });
        gate->OnPointerUpEvent().AddListener([this] { ++upEvents; });
        // A child of the gate, so it lies above it. Its centre falls on pixel (270, 240) and it
        // measures 150 by 60 pixels.
        engine::RectTransform* b = uitest::MakeElement("Button", area->gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 120});
        b->gameObject()->AddComponent<engine::Image>();
        b->gameObject()->AddComponent<engine::Button>();
        probe = engine::GameObject::Create("Probe")->AddComponent<GatedProbe>();
        // This frame lets the new objects settle, and the probe already notes it. Those notes are
        // cleared, so the first entry in a test is that test's first frame.
        Frames(1);
        probe->frames.clear();
        probe->flags.clear();
    }
    // Notes the gated reads (asking for button 1 too, which the gate reads as button 0).
    class GatedProbe : public engine::Component {
    public:
        // Reads during Update, as game code would, because the down and up flags last for a single
        // frame and would be missed later.
        void Update() override {
            InputBlockedByUIStrategy s;
            frames.push_back({s.GetMouseButton(1), s.GetMouseButtonDown(1), s.GetMouseButtonUp(1), s.mousePosition()});
            flags.push_back({UIBase::I()->isPointerDown(), UIBase::I()->isPointerDownFrame(), UIBase::I()->isPointerUpFrame()});
        }
        std::vector<Reads> frames;
        std::vector<std::array<bool, 3>> flags;
    };
    engine::GameObject* canvas = nullptr;
    UIBase* gate = nullptr;
    GatedProbe* probe = nullptr;
    int downEvents = 0, upEvents = 0;
};

TEST_F(GateTest, APressOnTheGatePassesTheEnginesReadsThroughUntilItsRelease) {
    const Vector2 at{100, 100};  // on the gate, away from the button
    Press(at);
    Frames(1);
    Frames(1);
    Release(at);
    Frames(1);
    Frames(1);
    // One row per frame, with held, down, up and position. In the third row the button is no
    // longer held but the release is still reported, so the gate must not close before that frame
    // has been read.
    std::vector<Reads> want = {{true, true, false, {100, 100, 0}},
                               {true, false, false, {100, 100, 0}},
                               {false, false, true, {100, 100, 0}},
                               {false, false, false, {100, 100, 0}}};
    EXPECT_EQ(probe->frames, want);
    EXPECT_EQ(downEvents, 1);
    EXPECT_EQ(upEvents, 1);
}

TEST_F(GateTest, APressTakenByAButtonAboveTheGateIsInvisible) {
    const Vector2 onButton{270, 240};
    Press(onButton);
    Frames(1);
    // The engine does see the press, so the false reads below come from the gate and not from a
    // lost event.
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    Release(onButton);
    Frames(1);
    // Only the button reads are blocked; the position comes through unchanged.
    for (const Reads& r : probe->frames) EXPECT_EQ(r, (Reads{false, false, false, {270, 240, 0}}));
    EXPECT_EQ(downEvents, 0);
    EXPECT_EQ(upEvents, 0);
}

TEST_F(GateTest, ASecondaryButtonChangesNothingAndAPressReleasedInOneFrameSetsBothFrameFlags) {
    engine::PointerEventData right;
    right.button = 1;
    // Handed straight to the gate without a frame. A press and release of button 1 must leave the
    // flags and both events alone.
    gate->OnPointerDown(right);
    gate->OnPointerUp(right);
    EXPECT_FALSE(gate->isPointerDown() || gate->isPointerDownFrame() || gate->isPointerUpFrame());
    EXPECT_EQ(downEvents + upEvents, 0);

    Press({100, 100});
    Release({100, 100});
    Frames(1);
    Frames(1);
    ASSERT_EQ(probe->flags.size(), 2u);
    // The order is held, down this frame, up this frame. After a press and release within one
    // frame the button is not held, yet both frame flags are set; the next frame clears them.
    EXPECT_EQ(probe->flags[0], (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(probe->flags[1], (std::array<bool, 3>{false, false, false}));
    // The engine saw the button go down and up but not held: the gate passes exactly that.
    EXPECT_EQ(probe->frames[0], (Reads{false, true, true, {100, 100, 0}}));
}

// This fixture creates no UIBase, so the strategy has to answer false for a missing gate, even
// though the engine reports the press, and still give the position.
TEST_F(FacadeTest, WithoutAGateTheGatedReadsAreFalse) {
    Press({100, 100});
    Frames(1);
    InputBlockedByUIStrategy s;
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(s.GetMouseButton(0));
    EXPECT_FALSE(s.GetMouseButtonDown(0));
    EXPECT_FALSE(s.GetMouseButtonUp(0));
    EXPECT_EQ(s.mousePosition(), Vector3(100, 100, 0));
}

}  // namespace
