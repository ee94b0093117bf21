#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/UiTestSupport.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

// Stands in for the physics raycaster: everything not taken by the UI lands on the board.
class BoardRaycaster final : public Raycaster {
public:
    int priority() const override { return 0; }
    void Raycast(Vector2, std::vector<RaycastResult>& out) override {
        RaycastResult r;
        r.gameObject = gameObject();
        r.distance = 10;
        out.push_back(r);
    }
};
class BoardHandler final : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    int downs = 0;
};

class UiEventTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        board = GameObject::Create("Board");
        board->AddComponent<BoardRaycaster>();
        boardHandler = board->AddComponent<BoardHandler>();
    }
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size = {300, 120}) {
        RectTransform* rt = uitest::MakeElement(name, parent, {0.5f, 0.5f}, pos, size);
        rt->gameObject()->AddComponent<Image>();
        Button* b = rt->gameObject()->AddComponent<Button>();
        b->onClick().AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press at `down`, release at `up` a frame later (pixels).
    void Tap(Vector2 down, Vector2 up) {
        Input::Feed({InputEvent::Kind::PointerMove, down});
        Input::Feed({InputEvent::Kind::PointerDown, down});
        Frames(1);
        Input::Feed({InputEvent::Kind::PointerMove, up});
        Input::Feed({InputEvent::Kind::PointerUp, up});
        Frames(1);
    }
    void Tap(Vector2 at) { Tap(at, at); }
    GameObject* board = nullptr;
    BoardHandler* boardHandler = nullptr;
    std::vector<std::string> clicks;
};

// 540 x 960 screen at 0.5 px per unit: canvas centre is pixel (270, 480).
TEST_F(UiEventTest, ButtonTakesTheTapAndTheBoardOnlyGetsWhatTheUiLeaves) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    Button* play = MakeButton(canvas, "Play", {0, 0});
    Frames(1);

    Tap({270, 480});
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_EQ(boardHandler->downs, 0);

    Tap({40, 40});  // nothing of the UI there
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(boardHandler->downs, 1);

    // Pressed, dragged off and released elsewhere: no click, and the press never reached the board.
    Tap({270, 480}, {40, 900});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(boardHandler->downs, 1);

    // Not interactable: still covers the board, but does not click.
    play->SetInteractable(false);
    Tap({270, 480});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(boardHandler->downs, 1);
}

TEST_F(UiEventTest, TopmostGraphicWinsAcrossSiblingsAndCanvases) {
    GameObject* low = uitest::MakeCanvas("Low", 0);
    GameObject* high = uitest::MakeCanvas("High", 5);
    MakeButton(high, "HighButton", {0, 0});
    MakeButton(low, "Back", {0, 0});
    MakeButton(low, "Front", {100, 0});  // later sibling, drawn over Back where they overlap
    Frames(1);

    auto hits = EventSystem::current().RaycastAll({270, 480});
    ASSERT_GE(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject->name(), "HighButton");
    EXPECT_EQ(hits[1].gameObject->name(), "Front");
    EXPECT_EQ(hits[2].gameObject->name(), "Back");
    EXPECT_EQ(hits.back().gameObject, board);

    high->SetActive(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
    high->GetComponent<Canvas>()->SetSortingOrder(-1);
    high->SetActive(true);
    Tap({270, 480});
    EXPECT_EQ(clicks.back(), "Front");  // now below the low canvas
}

TEST_F(UiEventTest, CanvasGroupGatesItsSubtree) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    MakeButton(canvas, "Behind", {0, 0});
    RectTransform* popup = uitest::MakeElement("Popup", canvas, {0.5f, 0.5f}, {0, 0}, {600, 600});
    auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
    Button* inner = MakeButton(popup->gameObject(), "Inner", {0, 0});
    Frames(1);

    Tap({270, 480});
    EXPECT_EQ(clicks, std::vector<std::string>{"Inner"});

    // Not interactable: the popup still covers what lies behind, its button stays quiet.
    group->SetInteractable(false);
    EXPECT_FALSE(inner->IsInteractable());
    Tap({270, 480});
    EXPECT_EQ(clicks.size(), 1u);

    // Not blocking: a faded-out popup lets the tap through to the button behind.
    group->SetBlocksRaycasts(false);
    group->SetAlpha(0);
    Tap({270, 480});
    EXPECT_EQ(clicks.back(), "Behind");
    EXPECT_EQ(boardHandler->downs, 0);
}

TEST(UIEventListTest, ListenersRunInOrderAndCanBeRemoved) {
    UIEvent e;
    std::vector<int> calls;
    int a = e.AddListener([&] { calls.push_back(1); });
    int b = -1;
    b = e.AddListener([&] {
        calls.push_back(2);
        e.RemoveListener(b);  // removing itself while running is safe
    });
    e.AddListener([&] { throw std::runtime_error("listener failed"); });
    e.AddListener([&] { calls.push_back(4); });
    {
        Log::Capture capture;
        e.Invoke();
        EXPECT_TRUE(capture.Contains("listener failed"));
    }
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
    e.RemoveListener(a);
    calls.clear();
    Log::Capture capture;
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{4}));
    e.RemoveAllListeners();
    EXPECT_EQ(e.listenerCount(), 0);
}

}  // namespace
