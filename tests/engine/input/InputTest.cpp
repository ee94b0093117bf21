/*
 * Checks the path from input events to the state that game code polls and to the pointer handlers
 * on components. Events come either from a parsed JSON script, which is installed and then played
 * back by frame or time, or straight from Input::Feed. They show in the polled state and reach
 * handlers only once a frame has run, so the tests feed or install first, step frames, and then
 * compare. Small raycasters with a fixed answer stand in for real scene hits, which lets a test
 * decide which object lies under the pointer.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

class InputTest : public hftest::RuntimeTest {};

// Events are keyed to frames counted from 1, so the press at frame 2 shows in the second row. Down
// and up last one frame each, while held stays true from the press until the frame of the release.
TEST_F(InputTest, ScriptDrivesButtonsAndKeysFrameByFrame) {
    std::string err;
    auto script = InputScript::Parse(R"([
        {"frame": 2, "type": "press", "x": 10, "y": 20},
        {"frame": 4, "type": "release", "x": 12, "y": 22},
        {"frame": 3, "type": "key", "key": "R"},
        {"time": 0.1, "type": "key_down", "key": "LeftShift"}
    ])", "t.json", err);
    ASSERT_TRUE(script) << err;
    script->Install();
    struct Row { bool held, down, up, rDown, rHeld; };
    std::vector<Row> rows;
    for (int f = 1; f <= 5; ++f) {
        Frames(1);
        rows.push_back({Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                        Input::GetKeyDown(KeyCode::R), Input::GetKey(KeyCode::R)});
    }
    // frame:           1      2      3      4      5
    bool held[] = {false, true, true, false, false};
    bool down[] = {false, true, false, false, false};
    bool up[] = {false, false, false, true, false};
    bool rDown[] = {false, false, true, false, false};
    // A "key" event is a whole keystroke: R reads as both down and held in frame 3 and is released
    // by frame 4 without an event of its own.
    bool rHeld[] = {false, false, true, false, false};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].held, held[i]) << "frame " << i + 1;
        EXPECT_EQ(rows[i].down, down[i]) << "frame " << i + 1;
        EXPECT_EQ(rows[i].up, up[i]) << "frame " << i + 1;
        EXPECT_EQ(rows[i].rDown, rDown[i]) << "frame " << i + 1;
        EXPECT_EQ(rows[i].rHeld, rHeld[i]) << "frame " << i + 1;
    }
    // The pointer was last placed by the release at (12, 22), as button events carry a position
    // too.
    EXPECT_EQ(Input::mousePosition(), Vector2(12, 22));
    // At 1/60 s a frame, 0.1 s is six frames, so after seven the timed key has gone down. It has
    // no matching key up and stays held, and with no events left the script is finished.
    Frames(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(script->finished());
}

TEST_F(InputTest, MalformedScriptsAreRefusedWithTheirReason) {
    // Each row pairs a bad script with a part of its message. The first text is 29 characters
    // long, so its error is at column 30, just past the end. 1e400 overflows a double and fails as
    // JSON, while 1e39 fits a double but exceeds a float's largest value, about 3.4e38, and is
    // refused as an event's time. In the last row the 65th open bracket, in column 65, is the
    // first beyond 64 levels.
    struct Case { const char* json; const char* expect; } cases[] = {
        {"[{\"frame\": 1, \"type\": \"press\"", "t.json: line 1, column 30: malformed JSON"},
        {"{\"a\": 1}", "must be a JSON list"},
        {"[{\"type\": \"press\"}]", "t.json: event 0: needs \"frame\" or \"time\""},
        {"[{\"frame\": 1, \"type\": \"jump\"}]", "t.json: event 0: type: unknown type \"jump\""},
        {"[{\"frame\": 1, \"type\": \"key\", \"key\": \"Hyper\"}]", "t.json: event 0: key: unknown key \"Hyper\""},
        {"[{\"frame\": -3, \"type\": \"tap\"}]", "t.json: event 0: frame: -3 is out of range"},
        // Values of the wrong type or beyond range name the event, the key and what was expected.
        {"[{\"frame\": 1, \"type\": 5}]", "t.json: event 0: type: expected a string, got 5"},
        {"[{\"frame\": 1, \"type\": \"press\", \"button\": \"x\"}]", "t.json: event 0: button: expected a whole number, got \"x\""},
        {"[{\"frame\": 1, \"type\": \"press\", \"x\": 1e400}]", "t.json: malformed JSON: number overflow parsing '1e400'"},
        {"[{\"time\": 1e39, \"type\": \"press\"}]", "t.json: event 0: time: 1e+39 is out of range"},
        {"[{\"frame\": 1.5, \"type\": \"press\"}]", "t.json: event 0: frame: expected a whole number, got 1.5"},
        {"[{\"frame\": 1, \"type\": \"press\", \"buton\": 1}]", "t.json: event 0: buton: unknown key"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         "t.json: line 1, column 65: nested deeper than 64 levels"},
    };
    for (auto& c : cases) {
        // A fresh string for each case, so a message left from an earlier row cannot satisfy this
        // one.
        std::string err;
        EXPECT_FALSE(InputScript::Parse(c.json, "t.json", err)) << c.json;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

namespace {
// Reports its target wherever the pointer is, and nothing while the target is null, so a caster
// can sit in the scene unnoticed until a test gives it one.
struct FakeCaster : Raycaster {
    int prio = 0;
    GameObject* target = nullptr;
    int priority() const override { return prio; }
    void Raycast(Vector2, std::vector<RaycastResult>& out) override {
        if (target) out.push_back({target, 1.0f, 0, {}});
    }
};
struct Tappable : Component, IPointerDownHandler, IPointerClickHandler {
    int downs = 0, clicks = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};
}  // namespace

TEST_F(InputTest, PointerDownGoesToTheFrontRaycasterAndBubblesToParents) {
    auto* board = GameObject::Create("board");
    auto* mover = board->AddComponent<Tappable>();
    auto* child = GameObject::Create("body");
    child->transform()->SetParent(board->transform());
    auto* button = GameObject::Create("button");
    auto* ui = button->AddComponent<Tappable>();
    auto* world = GameObject::Create("casters");
    auto* phys = world->AddComponent<FakeCaster>();
    // The hit object has no handler itself; only its parent does, so a count on the parent proves
    // the event travelled up.
    phys->target = child;
    auto* front = world->AddComponent<FakeCaster>();
    // Ranks above the other caster's default of 0, but has no target yet, so the first tap falls
    // through to the board.
    front->prio = 100;

    std::string err;
    // The returned pointer is not kept, yet the tap at frame 5 must still arrive, so Install has
    // to keep the script alive.
    InputScript::Parse(R"([{"frame": 1, "type": "tap", "x": 5, "y": 5},
                           {"frame": 5, "type": "tap", "x": 5, "y": 5}])", "s", err)->Install();
    Frames(3);
    EXPECT_EQ(mover->downs, 1);  // delivered to the parent holding the handler
    EXPECT_EQ(mover->clicks, 1);
    front->target = button;  // UI now covers the board
    // Runs up to frame 7, past the second tap. Both casters now report a hit, and the one with
    // priority 100 must win, leaving the board's count at 1.
    Frames(4);
    EXPECT_EQ(mover->downs, 1);
    EXPECT_EQ(ui->downs, 1);
    EXPECT_EQ(ui->clicks, 1);
}

TEST_F(InputTest, FingersOnATouchScreenComeBeforeTheMouseStandIn) {
    auto feed = [](InputEvent::Kind k, Vector2 p, int finger) { Input::Feed({.kind = k, .position = p, .finger = finger}); };
    // This button is never released in the test; it must stay hidden while fingers are down and
    // come back as a touch at the end.
    Input::Feed({InputEvent::Kind::PointerDown, {5, 5}});
    feed(InputEvent::Kind::FingerDown, {10, 20}, 7);
    feed(InputEvent::Kind::FingerDown, {30, 40}, 8);
    Frames(1);
    ASSERT_TRUE(Input::touchesFromScreen());
    // Two, not three: the held mouse button adds no touch of its own while real fingers are
    // present. Fingers are listed in the order they landed, 7 and then 8.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).phase, Touch::Phase::Began);
    feed(InputEvent::Kind::FingerMove, {12, 22}, 7);
    feed(InputEvent::Kind::FingerUp, {30, 40}, 8);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 22));
    // A lifted finger stays in the list for one frame as Ended, so game code can see it go, and is
    // dropped in the next.
    EXPECT_EQ(Input::GetTouch(1).phase, Touch::Phase::Ended);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);  // the lifted finger is gone, the other one rests
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Stationary);
    feed(InputEvent::Kind::FingerUp, {12, 22}, 7);
    // The first frame still lists finger 7 as Ended; only in the second is the screen free of
    // fingers and the mouse used again.
    Frames(2);
    EXPECT_FALSE(Input::touchesFromScreen());
    ASSERT_EQ(Input::touchCount(), 1);  // the mouse button, still held, stands in again
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 5));
}

TEST_F(InputTest, ScriptedFingersReachTheTouches) {
    std::string err;
    auto script = InputScript::Parse(R"([
        {"frame": 2, "type": "finger_down", "finger": 1, "x": 10, "y": 10},
        {"frame": 2, "type": "finger_down", "finger": 2, "x": 50, "y": 10},
        {"frame": 3, "type": "finger_move", "finger": 2, "x": 60, "y": 12},
        {"frame": 4, "type": "finger_up", "finger": 1, "x": 10, "y": 10}
    ])", "t.json", err);
    ASSERT_TRUE(script) << err;
    script->Install();
    Frames(2);
    ASSERT_TRUE(Input::touchesFromScreen());
    EXPECT_EQ(Input::touchCount(), 2);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(60, 12));
    // Frame 4 reports finger 1 as Ended and frame 5 drops it, so finger 2 moves from index 1 to
    // index 0. Follow a finger by its fingerId, not its index.
    Frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

namespace {
// Hits its target only under one screen spot, like a mover's collider.
struct SpotCaster : Raycaster {
    GameObject* target = nullptr;
    Vector2 spot;
    int priority() const override { return 0; }
    void Raycast(Vector2 at, std::vector<RaycastResult>& out) override {
        // The radius decides the next test: (205, 302) is about 5.4 from the spot at (200, 300)
        // and hits, while (420, 80) is about 311 away and misses.
        if (target && Vector2::Distance(at, spot) < 10) out.push_back({target, 1.0f, 0, {}});
    }
};
// Keeps the press position for downs but the current position for clicks, so a test can check
// where each end of the gesture landed.
struct PressProbe : Component, IPointerDownHandler, IPointerClickHandler {
    std::vector<Vector2> downs, clicks;
    void OnPointerDown(const PointerEventData& e) override { downs.push_back(e.pressPosition); }
    void OnPointerClick(const PointerEventData& e) override { clicks.push_back(e.position); }
};
}  // namespace

// A pointer that moves on before the frame begins: the press and the release count where their
// events happened, not where the pointer is at frame time.
TEST_F(InputTest, PressAndReleaseLandWhereTheirEventsHappened) {
    auto* mover = GameObject::Create("mover");
    auto* probe = mover->AddComponent<PressProbe>();
    auto* caster = GameObject::Create("caster")->AddComponent<SpotCaster>();
    caster->target = mover;
    caster->spot = {200, 300};
    Frames(1);

    Input::Feed({InputEvent::Kind::PointerDown, {200, 300}, 0});
    // Queued in the same frame as the press. Were the ray cast from this later position, it would
    // miss the mover and no down would be recorded.
    Input::Feed({InputEvent::Kind::PointerMove, {420, 80}, 0});
    Frames(1);
    ASSERT_EQ(probe->downs.size(), 1u);
    EXPECT_EQ(probe->downs[0], (Vector2{200, 300}));
    // Polled position and event position differ on purpose: the mouse reports the latest move, the
    // handler the place of the press.
    EXPECT_EQ(Input::mousePosition(), (Vector2{420, 80}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{200, 300}));  // the touch began at the press

    Input::Feed({InputEvent::Kind::PointerMove, {205, 302}, 0});
    Input::Feed({InputEvent::Kind::PointerUp, {205, 302}, 0});
    // Again a move after the event that matters: the click needs the release at (205, 302) to hit
    // the mover, which (500, 500) would not.
    Input::Feed({InputEvent::Kind::PointerMove, {500, 500}, 0});
    Frames(1);
    ASSERT_EQ(probe->clicks.size(), 1u);
    EXPECT_EQ(probe->clicks[0], (Vector2{205, 302}));
}
