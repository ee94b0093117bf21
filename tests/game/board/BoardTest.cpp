#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/Goal.h"
#include "game/board/Messages.h"
#include "game/board/Piece.h"
#include "libs/grass/GrassMesh.h"
#include "libs/rx/MessageBroker.h"
#include "libs/vcam/VirtualCamera.h"
#include "tests/support/BoardFixture.h"

using namespace hayfield;
using engine::Vector3;

class BoardTest : public hftest::BoardTest {};

TEST_F(BoardTest, CameraFieldOfViewIsFittedToTheScreen) {
    struct Case { int w, h; float factor; } cases[] = {
        {1080, 1920, 1.0f}, {1080, 2340, 1.21875f}, {1080, 2400, 1.25f}, {1536, 2048, 0.75f}};
    for (auto c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        PuzzleBoard* board = BuildBoard("map:\n  ^\nopen: N\n");
        ASSERT_TRUE(board);
        EXPECT_NEAR(board->boardCamera()->fieldOfView(), board->defaultFov() * c.factor, 1e-4f) << c.w << "x" << c.h;
        engine::Object::Destroy(board->gameObject());
        Frames(1);
    }
    // A window resized (or a phone turned) fits the camera again, from the authored field of view.
    engine::Screen::SetSize(1080, 1920);
    PuzzleBoard* board = BuildBoard("map:\n  ^\nopen: N\n");
    ASSERT_TRUE(board);
    engine::Screen::SetSize(1080, 2340);
    EXPECT_NEAR(board->boardCamera()->fieldOfView(), board->defaultFov() * 1.21875f, 1e-4f);
    engine::Screen::SetSize(1080, 1920);
    EXPECT_NEAR(board->boardCamera()->fieldOfView(), board->defaultFov(), 1e-4f);
}

// A mover on bare ground facing +z, and a second mover whose front face is 5 units ahead.
TEST_F(BoardTest, CollisionDriveStopsBeforeTheOtherMoverAndBumpsBack) {
    PuzzleBoard* board = BuildBoard("map:\n  _\n  _\n  _\n  _\n  _\n  v\n  _\n  _\n  _\n  _\n  _\n  ^\n", false);
    Mover* a = MoverById(board, "B");  // the bottom one, facing north
    Mover* b = MoverById(board, "A");
    Set(a, "_moveSpeed", 1);
    Set(a, "_moverScale", 1);
    // Put the front face of B's collider exactly 5 units ahead of A.
    Vector3 start = a->transform()->position();
    auto* box = b->GetComponent<engine::BoxCollider>();
    b->transform()->SetPosition(start + Vector3{0, 0, 5.0f + box->size().z * 0.5f});
    board->Init();
    engine::Trace::Capture trace;
    // The patch under the mover's own cell slows the first part of the drive (it counts for
    // cutting), so the drive takes at least the 4 s of the bare run.
    a->Move();
    RunFor(3.9f);
    EXPECT_TRUE(a->isMoving());
    EXPECT_TRUE(RunFor(2.0f, [&] { return a->isHit(); }));
    EXPECT_NEAR(a->transform()->position().z, start.z + 4.0f, 0.05f);
    EXPECT_FALSE(a->isMoving());
    // Taps are refused while hit: no new drive, no OnMove.
    a->Move();
    EXPECT_EQ(trace.Count("OnMove"), 1);
    // The revert starts after the pause and brings it home.
    RunFor(1.0f);
    EXPECT_FALSE(a->isHit());
    EXPECT_EQ(trace.Count("OnRevert"), 1);
    RunFor(6.0f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), start), 0.0f, 0.05f);
    EXPECT_FALSE(a->IsSolved().Value());
}

TEST_F(BoardTest, OpenRunGoesOneHundredUnitsAndLeavesTheRays) {
    PuzzleBoard* board = BuildBoard("map:\n  _\n  >\n");  // no exit: a run into the open
    Mover* m = MoverById(board, "A");
    Set(m, "_moveSpeed", 50);
    Vector3 start = m->transform()->position();
    m->Move();
    EXPECT_EQ(m->gameObject()->layer(), engine::Layers::NameToLayer("Ignore Raycast"));
    RunFor(2.2f);
    EXPECT_NEAR(m->transform()->position().x - start.x, 100.0f, 0.01f);
    EXPECT_TRUE(m->isMoving());
    EXPECT_FALSE(m->IsSolved().Value());
}

TEST_F(BoardTest, RoadDriveRidesToTheGoalAndClearsOnce) {
    PuzzleBoard* board = BuildBoard("map:\n  . . .\n  . ^ .\n  . . .\nroad: 1 3 -> 1 5 -> 3 7\n");
    Mover* m = MoverById(board, "A");
    int clears = 0;
    bool effectPlayingAtClear = true;
    rx::MessageBroker::Default().Receive<OnClearMessage>().Subscribe([&](const OnClearMessage&) {
        ++clears;
        effectPlayingAtClear = m->gameObject()->transform()->Find("SolveEffect")->gameObject()
                                   ->GetComponent<engine::ParticleSystem>()->isPlaying();
    }).AddTo(board);
    m->Move();
    EXPECT_TRUE(RunFor(10.0f, [&] { return m->IsSolved().Value(); }));
    RunFor(1.0f);
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(effectPlayingAtClear);  // the clear goes out before the solve effect starts
    EXPECT_GT(m->pickedUpCount(), 0);    // it cut the grass in front of it
    EXPECT_EQ(m->gameObject()->layer(), engine::Layers::NameToLayer("Ignore Raycast"));
}

TEST_F(BoardTest, OrderMattersAndOnlyMovingMoversSolve) {
    // B stands in front of A in the same lane; both face the open north edge.
    PuzzleBoard* board = BuildBoard("map:\n  . ^ .\n  . ^ .\n  . . .\nopen: N\n");
    Mover* front = MoverById(board, "A");
    Mover* back = MoverById(board, "B");
    engine::Trace::Capture trace;
    back->Move();  // bumps into the front one
    EXPECT_TRUE(RunFor(3.0f, [&] { return back->isHit(); }));
    RunFor(3.0f);
    EXPECT_FALSE(back->IsSolved().Value());
    front->Move();
    EXPECT_TRUE(RunFor(5.0f, [&] { return front->IsSolved().Value(); }));
    EXPECT_EQ(trace.Count("OnClearMessage"), 0);
    back->Move();
    EXPECT_TRUE(RunFor(5.0f, [&] { return back->IsSolved().Value(); }));
    RunFor(0.5f);
    EXPECT_EQ(trace.Count("OnClearMessage"), 1);
    EXPECT_EQ(trace.Count("OnMove"), 3);
}

TEST_F(BoardTest, InactiveMoversAreNotCollectedAndPiecesStackHay) {
    PuzzleBoard* board = BuildBoard("map:\n  . . .\n  . . .\n  . . .\n  . ^ ^\nopen: N\n", false);
    MoverById(board, "B")->gameObject()->SetActive(false);
    board->Init();
    ASSERT_EQ(board->movers().size(), 1u);
    Mover* m = MoverById(board, "A");
    m->Move();
    EXPECT_TRUE(RunFor(6.0f, [&] { return m->IsSolved().Value(); }));
    EXPECT_GE(m->stackedHayCount(), 2);
    int cut = 0;
    for (Piece* p : board->pieces()) cut += p->IsPickedUp();
    EXPECT_GE(cut, 3);
}

// The ray search passes colliders that are neither mover, piece nor road guide, and takes an
// object that is both a mover and a piece for a mover.
TEST_F(BoardTest, RaySearchPassesPlainCollidersAndTakesAMoverPieceForAMover) {
    PuzzleBoard* board = BuildBoard("map:\n  v\n  _\n  _\n  _\n  _\n  ^\npiece width: 0\nmovers: _moverScale 1\n", false);
    Mover* a = MoverById(board, "A");
    Mover* b = MoverById(board, "B");
    const Vector3 start = b->transform()->position();
    auto* plain = engine::GameObject::Create("Crate")->AddComponent<engine::BoxCollider>();
    plain->transform()->SetPosition(start + Vector3{0, 0, 2});
    a->gameObject()->AddComponent<Piece>()->Assemble({}, a->gameObject()->AddComponent<grass::GrassMesh>(), 0.5f);
    board->Init();
    b->Move();
    EXPECT_TRUE(RunFor(8.0f, [&] { return b->isHit(); }));
    float face = a->transform()->position().z - a->GetComponent<engine::BoxCollider>()->size().z * 0.5f;
    EXPECT_NEAR(b->transform()->position().z, face - 1.0f, 0.01f);
}
