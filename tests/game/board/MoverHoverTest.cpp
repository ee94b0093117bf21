/*
 * Drives the hover outline with fed pointer events in the headless game. The fixture builds a
 * board with four movers and a tilted main camera that carries the raycaster and the MoverHover
 * under test. A test feeds events at a mover's place on the screen, runs a frame so that they take
 * effect, and then reads hovered() and the layers of the mover's objects.
 */
#include "game/board/MoverHover.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/BoardFixture.h"

using namespace engine;
using hayfield::Mover;
using hayfield::MoverHover;

namespace {
// Must agree with the layer MoverHover puts hovered parts on, or Outlined() would be false for a
// hovered mover.
constexpr int OUTLINE = 8;

class MoverHoverTest : public hftest::BoardTest {
protected:
    void SetUp() override {
        hftest::BoardTest::SetUp();
        board = BuildBoard("map:\n  > . v\n  . . .\n  ^ . <\nopen: N S E W\n");
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        // Tilted 60 degrees down from a height of 10, the view meets the ground 10 / tan 60, about
        // 5.8 units, ahead. From z = -6 that is about z = -0.2, close to the board's centre.
        go->transform()->SetPosition({0, 10, -6});
        go->transform()->SetEulerAngles({60, 0, 0});
        cam = go->AddComponent<Camera>();
        go->AddComponent<PhysicsRaycaster>();
        hover = go->AddComponent<MoverHover>();
        Frames(2);
    }
    // Aims 0.3 above the mover's origin, in its own space, and drops the depth that comes with the
    // screen point.
    Vector2 ScreenOf(Mover* m) {
        Vector3 s = cam->WorldToScreenPoint(m->transform()->TransformPoint({0, 0.3f, 0}));
        return {s.x, s.y};
    }
    // Runs no frame itself, so several events can be fed into the same one.
    static void Feed(InputEvent::Kind kind, Vector2 p) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        Input::Feed(e);
    }
    void MoveTo(Vector2 p) {
        Feed(InputEvent::Kind::PointerMove, p);
        Frames(1);
    }
    // Layers of every object under the mover, visual or not.
    static std::vector<std::pair<GameObject*, int>> Layers(Mover* m) {
        std::vector<std::pair<GameObject*, int>> out;
        m->gameObject()->Walk([&](GameObject* go) {
            out.emplace_back(go, go->layer());
            return true;
        });
        return out;
    }
    // `all` starts out true, so `any` is needed to get false for a mover without visual parts.
    // False also covers a partly outlined mover; comparing Layers() snapshots is what catches a
    // single part left behind.
    static bool Outlined(Mover* m) {
        bool any = false, all = true;
        m->gameObject()->Walk([&](GameObject* go) {
            if (go->GetComponent<MeshRenderer>() && !go->GetComponent<Collider>()) {
                any = true;
                all = all && go->layer() == OUTLINE;
            }
            return true;
        });
        return any && all;
    }
    hayfield::PuzzleBoard* board = nullptr;
    Camera* cam = nullptr;
    MoverHover* hover = nullptr;
};
}  // namespace

TEST_F(MoverHoverTest, AHoveringMouseOutlinesOnlyTheVisualPartsOfThatMover) {
    Mover* a = MoverById(board, "A");
    Mover* b = MoverById(board, "B");
    ASSERT_TRUE(a && b);
    auto before = Layers(a);
    // Parks the pointer near a screen corner, off every mover, so the next move starts with
    // nothing hovered.
    MoveTo({1, 1});
    MoveTo(ScreenOf(a));
    EXPECT_EQ(hover->hovered(), a);
    EXPECT_TRUE(Outlined(a));
    EXPECT_FALSE(Outlined(b));
    for (auto& [go, layer] : Layers(a)) {
        if (!go->GetComponent<Collider>()) continue;
        EXPECT_NE(layer, OUTLINE) << go->name() << " keeps its layer";
    }

    // Goes straight from A to B with no empty spot between, so A has to be restored in the same
    // step that outlines B.
    MoveTo(ScreenOf(b));
    EXPECT_EQ(hover->hovered(), b);
    EXPECT_TRUE(Outlined(b));
    EXPECT_EQ(Layers(a), before) << "every layer back as it was";

    MoveTo({1, 1});
    EXPECT_EQ(hover->hovered(), nullptr);
    EXPECT_FALSE(Outlined(b));
}

TEST_F(MoverHoverTest, ATouchOutlinesOnlyWhilePressed) {
    Mover* a = MoverById(board, "A");
    a->SetHitForTest(true);  // the press must not start a drive here
    Vector2 p = ScreenOf(a);
    // A touch screen: the pointer jumps with the press and stays after the release.
    Feed(InputEvent::Kind::PointerMove, p);
    // Move and press reach the same frame, so the pointer never rests on the mover unpressed
    // beforehand.
    Feed(InputEvent::Kind::PointerDown, p);
    Frames(1);
    EXPECT_EQ(hover->hovered(), a);
    // No move follows the release: the pointer is still over the mover, and only the release can
    // end the hover.
    Feed(InputEvent::Kind::PointerUp, p);
    Frames(1);
    EXPECT_EQ(hover->hovered(), nullptr);
    EXPECT_FALSE(Outlined(a));

    // A touch screen whose pointer moved before the press still outlines only while pressed.
    InputEvent finger;
    // After a finger event, the same two moves that outline a mover in the mouse test must do
    // nothing.
    finger.kind = InputEvent::Kind::FingerDown;
    Input::Feed(finger);
    MoveTo({1, 1});
    MoveTo(p);
    EXPECT_EQ(hover->hovered(), nullptr);
}

TEST_F(MoverHoverTest, TheRaySearchSeesTheSameCollidersWhileHovered) {
    Mover* a = MoverById(board, "A");
    Ray ahead{a->transform()->position(), a->transform()->forward()};
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& h : Physics::RaycastAll(ahead, 100)) out.push_back(h.collider->gameObject()->name());
        return out;
    };
    // Taken before any hovering, as the reference. The vectors compare in order, so a changed hit
    // order would fail as well.
    auto plain = names();
    MoveTo({1, 1});
    for (const char* id : {"A", "B", "C", "D"}) {
        MoveTo(ScreenOf(MoverById(board, id)));
        // Without a real hover the ray check below would pass and prove nothing.
        ASSERT_EQ(hover->hovered(), MoverById(board, id));
        EXPECT_EQ(names(), plain) << "hovering " << id;
    }
}
