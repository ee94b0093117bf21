// The bump, the glide home and the move-it scene, on small boards in the headless game.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/board/MoverFlash.h"
#include "game/board/level/Level.h"
#include "game/board/Piece.h"
#include "libs/grass/BladeSpinner.h"
#include "libs/vcam/VirtualCamera.h"
#include "tests/support/BoardFixture.h"

using namespace hayfield;
using engine::Vector3;

namespace {

// B (bottom, facing north) drives five cells up its lane into A (top, facing south).
constexpr const char* kLane =
    "map:\n  v\n  _\n  _\n  _\n  _\n  ^\n"
    "movers: _autoRevertDuration 1 _hitRandomRotation 0,0,0\n";

class CollisionTest : public hftest::BoardTest {
protected:
    // Drives `m` until its hit step has run; the frame after it, nothing else has moved it yet.
    bool DriveIntoHit(Mover* m) {
        m->Move();
        return RunFor(5.0f, [&] { return m->isHit(); });
    }
};

}  // namespace

TEST_F(CollisionTest, HitStepKicksUpAndBackStopsTheToolsAndPlaysTheHitSounds) {
    AddAudio();
    PuzzleBoard* board = BuildBoard(std::string(kLane) + "mover B: _subHitSoundIndex 1\n");
    Mover* m = MoverById(board, "B");
    auto* body = m->GetComponent<engine::Rigidbody>();
    m->Move();
    ASSERT_TRUE(RunFor(0.3f, [&] { return m->isMoving(); }));
    engine::Trace::Capture trace;  // from here on: only what the hit does
    ASSERT_TRUE(RunFor(5.0f, [&] { return m->isHit(); }));

    EXPECT_FALSE(m->isMoving());
    EXPECT_FALSE(body->isKinematic());
    Vector3 v = body->velocity();
    EXPECT_GT(v.y, 0.5f);   // up ...
    EXPECT_LT(v.z, -0.5f);  // ... and back against the drive (north)
    EXPECT_NEAR(body->angularVelocity().magnitude(), 0.0f, 1e-4f);  // no spin allowed: none given
    for (auto* blade : m->gameObject()->GetComponentsInChildren<grass::BladeSpinner>()) EXPECT_FALSE(blade->enabled());
    EXPECT_FALSE(Part<engine::ParticleSystem>(m, "SawBladeEffect")->isPlaying());
    EXPECT_FALSE(Part<engine::ParticleSystem>(m, "CutParticle")->isPlaying());
    EXPECT_TRUE(Part<engine::ParticleSystem>(m, "CollisionEffect")->isPlaying());
    auto* trail = Part<engine::TrailRenderer>(m, "Trail");
    EXPECT_FALSE(trail->emitting());
    EXPECT_TRUE(trail->enabled());  // what it drew stays until the revert
    auto played = Clips(trace);
    EXPECT_EQ(std::count(played.begin(), played.end(), "hit"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "hit_metal"), 1);
    auto paused = Clips(trace, "audio.pause");
    EXPECT_NE(std::find(paused.begin(), paused.end(), "mower_drive"), paused.end());

    // The revert comes one pause later, not before.
    int hitFrame = engine::Time::frameCount();
    EXPECT_TRUE(RunFor(2.0f, [&] { return !m->isHit(); }));
    EXPECT_NEAR(engine::Time::frameCount() - hitFrame, 60, 1);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(trail->enabled());
    EXPECT_EQ(trace.Count("OnRevert"), 1);
}

// The blocker blinks white for a moment so the player sees who stood in the way; the bumper does not.
TEST_F(CollisionTest, TheBlockerFlashesBrieflyAtTheBump) {
    PuzzleBoard* board = BuildBoard(kLane);
    auto* blocker = MoverById(board, "A")->GetComponent<MoverFlash>();
    auto* bumper = MoverById(board, "B")->GetComponent<MoverFlash>();
    ASSERT_TRUE(blocker && bumper);
    ASSERT_TRUE(DriveIntoHit(MoverById(board, "B")));
    float peak = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        peak = std::max(peak, blocker->amount());
    }
    EXPECT_GT(peak, 0.5f);
    EXPECT_EQ(bumper->amount(), 0.0f);
    RunFor(0.5f);
    EXPECT_EQ(blocker->amount(), 0.0f);
}

TEST_F(CollisionTest, SecondHitSoundPlaysOnlyAboveZero) {
    struct Case { int sub; std::vector<std::string> expected; } cases[] = {
        {0, {"hit"}}, {-1, {"hit"}}, {3, {"hit", "cut_whirr"}}};
    AddAudio();
    for (const auto& c : cases) {
        PuzzleBoard* board = BuildBoard(std::string(kLane) + "mover B: _subHitSoundIndex " + std::to_string(c.sub) + "\n");
        Mover* m = MoverById(board, "B");
        m->Move();
        RunFor(0.2f);
        engine::Trace::Capture trace;
        ASSERT_TRUE(RunFor(5.0f, [&] { return m->isHit(); }));
        EXPECT_EQ(Clips(trace), c.expected) << "sub hit index " << c.sub;
        engine::Object::Destroy(board->gameObject());
        Frames(1);
    }
}

TEST_F(CollisionTest, FixGlidesHomeInDistanceOverSpeedAndShowsTheTrailAtTheEnd) {
    PuzzleBoard* board = BuildBoard("map:\n  _\n  ^\nopen: N\nmovers: _resetSpeed 1\n");
    Mover* m = MoverById(board, "A");
    auto* trail = Part<engine::TrailRenderer>(m, "Trail");
    engine::Trace::Capture trace;
    m->Fix();  // not hit: nothing at all
    RunFor(0.5f);
    EXPECT_EQ(trace.Count("OnRevert"), 0);
    EXPECT_NEAR(Vector3::Distance(m->transform()->position(), m->defaultPosition()), 0.0f, 1e-5f);

    // Knocked 4 units off and turned, as a bump may leave it.
    const Vector3 home = m->defaultPosition();
    const engine::Quaternion facing = m->transform()->rotation();
    m->transform()->SetPosition(home + Vector3{0, 0, -4});
    m->transform()->SetEulerAngles({10, 70, 0});
    m->SetHitForTest(true);
    m->Fix();
    EXPECT_FALSE(m->isHit());  // taps are taken again at once
    EXPECT_EQ(trace.Count("OnRevert"), 1);
    EXPECT_FALSE(trail->enabled());
    RunFor(3.9f);
    EXPECT_GT(Vector3::Distance(m->transform()->position(), home), 1e-3f);
    EXPECT_FALSE(trail->enabled());
    RunFor(0.15f);
    EXPECT_NEAR(Vector3::Distance(m->transform()->position(), home), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::Quaternion::Angle(m->transform()->rotation(), facing), 0.0f, 0.05f);
    EXPECT_TRUE(trail->enabled());
    EXPECT_TRUE(trail->emitting());
    EXPECT_EQ(trace.Count("OnRevert"), 1);
}

TEST_F(CollisionTest, WithoutAutoRevertTheMoverStaysHitAndRefusesTaps) {
    PuzzleBoard* board = BuildBoard(std::string(kLane) + "mover B: _autoRevert false\n");
    Mover* m = MoverById(board, "B");
    engine::Trace::Capture trace;
    ASSERT_TRUE(DriveIntoHit(m));
    RunFor(5.0f);
    m->Move();
    RunFor(1.0f);
    EXPECT_TRUE(m->isHit());
    EXPECT_FALSE(m->isMoving());
    EXPECT_EQ(trace.Count("OnMove"), 1);
    EXPECT_EQ(trace.Count("OnRevert"), 0);
}

// A mover that crossed its goal on the way into another mover keeps its solve through the revert.
TEST_F(CollisionTest, ASolvedMoverThatBumpsAndRevertsStaysSolved) {
    PuzzleBoard* board = BuildBoard("map:\n  v\n  _\n  ^\nopen: N\n", false);
    Mover* a = MoverById(board, "A");
    Mover* b = MoverById(board, "B");
    // A stands beyond the north exit strip, in B's lane.
    a->transform()->SetPosition(a->transform()->position() + Vector3{0, 0, 4});
    board->Init();
    engine::Trace::Capture trace;
    ASSERT_TRUE(DriveIntoHit(b));
    EXPECT_TRUE(b->IsSolved().Value());
    EXPECT_TRUE(RunFor(3.0f, [&] { return trace.Count("OnRevert") == 1; }));
    RunFor(2.0f);
    EXPECT_TRUE(b->IsSolved().Value());
    EXPECT_FALSE(a->IsSolved().Value());
}

class MoveItTest : public hftest::BoardTest {
protected:
    static void Press(engine::KeyCode k) { engine::Input::Feed({engine::InputEvent::Kind::KeyDown, {}, 0, k}); }
    static void Release(engine::KeyCode k) { engine::Input::Feed({engine::InputEvent::Kind::KeyUp, {}, 0, k}); }
    void PressShift() {
        Press(engine::KeyCode::LeftShift);
        Frames(1);
        Release(engine::KeyCode::LeftShift);
    }
};

// The default timings: camera on 0..4 s, walk out 1..2 s, angry at 3 s, walk back 4..5 s.
TEST_F(MoveItTest, SequenceFollowsItsTimings) {
    PuzzleBoard* board = BuildBoard(
        "map:\n  _\n  ^\nopen: N\nmoveit: A\n"
        "mover A: _moveItBoyOffset 0,0,1 _moveItBoyRotationOffset 0,90,0 _moveItBoyDuration 1 _moveItBoyEase Linear "
        "_moveItBoyDelay 1 _angryDelay 1 _cameraDelay 1\n");
    Mover* m = MoverById(board, "A");
    engine::Transform* boy = m->transform()->Find("MoveItBoy");
    auto* cam = Part<vcam::VirtualCamera>(m, "MoveItCamera");
    auto* animator = boy->gameObject()->GetComponent<engine::Animator>();
    const Vector3 home = boy->localPosition();
    const Vector3 out{0, 0, 1};
    ASSERT_FALSE(cam->gameObject()->activeSelf());

    PressShift();  // the sequence starts in this frame; 1 frame = 1/60 s has passed
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    RunFor(0.95f);
    EXPECT_NEAR(Vector3::Distance(boy->localPosition(), home), 0.0f, 1e-4f);  // still waiting
    RunFor(0.55f);  // 1.5 s: half way out
    EXPECT_NEAR(Vector3::Distance(boy->localPosition(), Vector3::Lerp(home, out, 0.5f)), 0.0f, 0.03f);
    RunFor(0.55f);  // 2.05 s: out, turned
    EXPECT_NEAR(Vector3::Distance(boy->localPosition(), out), 0.0f, 1e-3f);
    EXPECT_NEAR(boy->localEulerAngles().y, 90.0f, 0.5f);
    RunFor(0.9f);  // 2.95 s
    EXPECT_NE(animator->currentState(), "Angry");
    RunFor(0.1f);  // 3.05 s
    EXPECT_EQ(animator->currentState(), "Angry");
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    RunFor(1.0f);  // 4.05 s: camera off, walking back
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    EXPECT_GT(Vector3::Distance(boy->localPosition(), home), 0.5f);
    RunFor(1.0f);  // 5.05 s: home
    EXPECT_NEAR(Vector3::Distance(boy->localPosition(), home), 0.0f, 0.02f);
}

TEST_F(MoveItTest, NothingPlaysWithoutACameraOrWithTheDriverAway) {
    PuzzleBoard* board = BuildBoard("map:\n  _ _\n  ^ ^\nopen: N\nmoveit: B\n");
    Mover* plain = MoverById(board, "A");  // no camera, driver inactive: the shipped default
    Mover* away = MoverById(board, "B");
    away->transform()->Find("MoveItBoy")->gameObject()->SetActive(false);
    auto* cam = Part<vcam::VirtualCamera>(away, "MoveItCamera");
    const Vector3 home = plain->transform()->Find("MoveItBoy")->localPosition();
    PressShift();
    RunFor(2.5f);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    EXPECT_NEAR(Vector3::Distance(plain->transform()->Find("MoveItBoy")->localPosition(), home), 0.0f, 1e-5f);
    EXPECT_EQ(plain->transform()->Find("MoveItCamera"), nullptr);
}

// Level 2 teaches the bump: the mover behind bumps into the one in front on a first try. Its hop
// stays lively but lands on the board (4 x 4 cells, the centre at the origin) before it glides home.
TEST_F(CollisionTest, TheSecondLevelsBumpLandsOnTheBoard) {
    std::vector<std::string> errors;
    auto level = LoadLevelFile(hftest::AssetRoot() + "/Levels/02-two-lanes.level", errors);
    ASSERT_TRUE(level) << (errors.empty() ? "" : errors.front());
    engine::GameObject* go = engine::GameObject::Create("Board");
    auto* board = go->AddComponent<PuzzleBoard>();
    {
        engine::GameObject::Batch batch;
        ASSERT_TRUE(BuildLevel(*level, board, errors));
    }
    board->Init();
    Mover* b = MoverById(board, "B");
    ASSERT_TRUE(DriveIntoHit(b));
    float farthest = 0, highest = 0;
    const Vector3 home = b->defaultPosition();
    while (b->isHit() && RunFor(1.0f / 60)) {
        Vector3 p = b->transform()->position();
        EXPECT_LE(std::max(std::fabs(p.x), std::fabs(p.z)), 2.0f - 0.3f) << "off the board at " << p.z;
        farthest = std::max(farthest, Vector3::Distance({p.x, 0, p.z}, {home.x, 0, home.z}));
        highest = std::max(highest, p.y - home.y);
    }
    EXPECT_GT(farthest, 0.5f);  // still a real hop back
    EXPECT_GT(highest, 0.1f);
    EXPECT_TRUE(RunFor(3, [&] { return Vector3::Distance(b->transform()->position(), home) < 0.05f; }));
}
