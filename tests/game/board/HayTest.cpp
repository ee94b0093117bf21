// Grass pieces, cutting and hay stacking, on small boards in the headless game.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/TemplatePool.h"
#include "game/board/Piece.h"
#include "tests/support/BoardFixture.h"

using namespace hayfield;
using engine::Vector3;

namespace {

class HayTest : public hftest::BoardTest {
protected:
    // The piece whose cell centre is nearest `p` (world).
    static Piece* PieceAt(PuzzleBoard* board, Vector3 p) {
        Piece* best = nullptr;
        float bestD = 1e9f;
        for (Piece* piece : board->gameObject()->GetComponentsInChildren<Piece>(true)) {
            Vector3 d = piece->transform()->position() - p;
            float dist = std::sqrt(d.x * d.x + d.z * d.z);
            if (dist < bestD) bestD = dist, best = piece;
        }
        return best;
    }
    static Vector3 Ahead(Mover* m, float cells) { return m->transform()->position() + m->transform()->forward() * cells; }
    static float Alpha(Piece* p) {
        return p->gameObject()->GetComponentInChildren<engine::SpriteRenderer>()->color().a;
    }
    // pitch of every "hay_pop" play in `trace`
    static std::vector<float> HayPitches(const engine::Trace::Capture& trace) {
        std::vector<float> pitches;
        for (const auto& e : trace.events())
            if (e.value("event", "") == "audio.play" && e.value("clip", "") == "hay_pop") pitches.push_back(e.value("pitch", 0.0f));
        return pitches;
    }
    static engine::GameObject* Bale(Mover* m, int i) {
        engine::Transform* stack = m->transform()->Find("Model/HayStackPoint");
        return stack && i < static_cast<int>(stack->childCount()) ? stack->GetChild(i)->gameObject() : nullptr;
    }
};

constexpr const char* kHay =
    "movers: _moveSpeed 1 _moverScale 1 _cuttingTimeScale 0.5 _hayStackRate 0.2 _hayStackMergin 0.5 "
    "_hayStackPitchBase 1 _hayStackPitchMul 1 _hayStackScaleDuration 0.5 _hayStackScaleEase Linear\n";

}  // namespace

// B drives north into A, whose front face is 5 units ahead; grass lies between them. The stop
// keeps the width of the last piece the ray passed, on top of the mover's own size.
TEST_F(HayTest, CollisionStopKeepsTheWidthOfTheFarthestPiece) {
    struct Case { float nearWidth, farWidth; bool nearThere; float stop; } cases[] = {
        {0.5f, 0.5f, false, 3.5f},  // one piece of 0.5: 1.5 before the hit point
        {0.2f, 0.5f, true, 3.5f},   // two: only the farther one counts ...
        {0.5f, 0.2f, true, 3.8f},   // ... it replaces, never adds to, the nearer one
    };
    for (const auto& c : cases) {
        PuzzleBoard* board = BuildBoard(std::string("map:\n  v\n  _\n  .\n  .\n  _\n  ^\n") + kHay, false);
        Mover* a = MoverById(board, "A");
        Mover* b = MoverById(board, "B");
        const Vector3 start = b->transform()->position();
        PieceAt(board, a->transform()->position())->gameObject()->SetActive(false);  // nothing under A
        a->transform()->SetPosition(start + Vector3{0, 0, 5.0f + 0.43f});             // A's face at +5
        Piece* nearPiece = PieceAt(board, start + Vector3{0, 0, 2});
        Piece* farPiece = PieceAt(board, start + Vector3{0, 0, 3});
        Set(nearPiece, "_width", c.nearWidth);
        Set(farPiece, "_width", c.farWidth);
        if (!c.nearThere) nearPiece->gameObject()->SetActive(false);
        board->Init();
        b->Move();
        ASSERT_TRUE(RunFor(15.0f, [&] { return b->isHit(); }));
        EXPECT_NEAR(b->transform()->position().z - start.z, c.stop, 0.01f) << c.nearWidth << " then " << c.farWidth;
        engine::Object::Destroy(board->gameObject());
        Frames(1);
    }
}

TEST_F(HayTest, UncutGrassFadesSlowsTheDriveAndStacksBalesOfRisingPitch) {
    AddAudio();
    PuzzleBoard* board = BuildBoard(std::string("map:\n  .\n  .\n  .\n  .\n  ^\nopen: N\n") + kHay, false);
    Mover* m = MoverById(board, "A");
    PieceAt(board, m->transform()->position())->gameObject()->SetActive(false);  // bare start
    board->Init();
    Piece* first = PieceAt(board, Ahead(m, 1));
    engine::Trace::Capture trace;
    m->Move();
    ASSERT_TRUE(RunFor(2.0f, [&] { return first->IsPickedUp(); }));
    EXPECT_EQ(m->pickedUpCount(), 1);
    // Step frame by frame, noting when each bale appears and how big it is then.
    int firstAt = -1, secondAt = -1;
    float firstScale = -1;
    const float z0 = m->transform()->position().z;
    float z25 = 0, alpha25 = 0;
    bool effectOn = false;
    for (int f = 1; f <= 60; ++f) {
        Frames(1);
        if (f == 1) effectOn = Part<engine::ParticleSystem>(m, "CutGrassEffect")->isPlaying();
        if (f == 15) z25 = m->transform()->position().z, alpha25 = Alpha(first);
        if (firstAt < 0 && m->stackedHayCount() == 1) firstAt = f, firstScale = Bale(m, 0)->transform()->localScale().y;
        if (secondAt < 0 && m->stackedHayCount() == 2) secondAt = f;
    }
    EXPECT_TRUE(effectOn);
    EXPECT_NEAR(z25 - z0, 0.5f * 15.0f / 60.0f, 0.01f);  // half speed while cutting
    EXPECT_GT(alpha25, 0.05f);                            // fading, not gone at 0.25 s
    EXPECT_LT(alpha25, 0.95f);
    EXPECT_NEAR(Alpha(first), 0.0f, 1e-4f);               // gone after 0.5 s
    // 0.2 s of cutting (the pick-up frame counts) per bale.
    EXPECT_NEAR(firstAt, 11, 1);
    EXPECT_NEAR(secondAt, 23, 1);
    EXPECT_LT(firstScale, 0.2f);  // pops up from nothing ...
    EXPECT_NEAR(Bale(m, 0)->transform()->localScale().y, 1.0f, 1e-4f);  // ... to its own size
    EXPECT_NEAR(Bale(m, 0)->transform()->localPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(Bale(m, 1)->transform()->localPosition().y, 0.5f, 1e-5f);
    auto pitches = HayPitches(trace);
    ASSERT_GE(pitches.size(), 2u);
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_FLOAT_EQ(pitches[1], 2.0f);
}

TEST_F(HayTest, GrassCutBeforeGivesNoSlowDownAndAStillMoverNeverCuts) {
    PuzzleBoard* board = BuildBoard(std::string("map:\n  .\n  .\n  .\n  ^\nopen: N\n") + kHay, false);
    Mover* m = MoverById(board, "A");
    // Someone cut the lane earlier, before this mover's detector ever saw it.
    for (Piece* p : board->gameObject()->GetComponentsInChildren<Piece>()) p->OnPickUp();
    board->Init();
    RunFor(1.0f);  // standing still
    EXPECT_EQ(m->stackedHayCount(), 0);
    float z0 = m->transform()->position().z;
    m->Move();
    RunFor(1.0f);
    EXPECT_NEAR(m->transform()->position().z - z0, 1.0f, 0.02f);  // full speed
    EXPECT_EQ(m->stackedHayCount(), 0);
    EXPECT_EQ(m->pickedUpCount(), 0);
    EXPECT_FALSE(Part<engine::ParticleSystem>(m, "CutGrassEffect")->isPlaying());
}

TEST_F(HayTest, GrassUnderTheMoverAtTheTapIsNotPickedUpButCountsForCutting) {
    PuzzleBoard* board = BuildBoard(std::string("map:\n  _\n  _\n  _\n  ^\nopen: N\n") + kHay);
    Mover* m = MoverById(board, "A");
    Piece* own = PieceAt(board, m->transform()->position());
    RunFor(1.0f);  // the patch is under it from the start; standing on it cuts nothing
    EXPECT_EQ(m->stackedHayCount(), 0);
    float z0 = m->transform()->position().z;
    m->Move();
    RunFor(0.25f);
    EXPECT_NEAR(m->transform()->position().z - z0, 0.5f * 0.25f, 0.02f);  // slowed from the start
    RunFor(2.0f);
    EXPECT_FALSE(own->IsPickedUp());
    EXPECT_EQ(m->pickedUpCount(), 0);
    EXPECT_GE(m->stackedHayCount(), 1);
}

TEST_F(HayTest, ALongFrameStacksOneBaleNotTwo) {
    PuzzleBoard* board = BuildBoard(std::string("map:\n  .\n  .\n  .\n  .\n  ^\nopen: N\n") + kHay);
    Mover* m = MoverById(board, "A");
    m->Move();
    ASSERT_TRUE(RunFor(1.0f, [&] { return m->stackedHayCount() == 1; }));
    Frames(1);
    int before = m->stackedHayCount();
    engine::Time::SetTimeScale(5.0f);
    runtime->Step(0.1f);  // one frame of 0.5 s of game time: two and a half bales' worth
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(m->stackedHayCount(), before + 1);
}

TEST_F(HayTest, BalesAndCutGrassSurviveARevertAndTheStackGoesOn) {
    AddAudio();
    PuzzleBoard* board = BuildBoard(std::string("map:\n  v\n  _\n  .\n  .\n  .\n  ^\nopen: N\n") + kHay +
                                    "mover B: _hayStackPitchMul 0.1 _autoRevertDuration 0.5 _resetSpeed 5\n");
    Mover* a = MoverById(board, "A");
    Mover* b = MoverById(board, "B");
    b->Move();
    ASSERT_TRUE(RunFor(20.0f, [&] { return b->isHit(); }));
    const int n = b->stackedHayCount();
    ASSERT_GE(n, 2);
    std::vector<Piece*> cut;
    for (Piece* p : board->pieces())
        if (p->IsPickedUp()) cut.push_back(p);
    ASSERT_GE(cut.size(), 3u);
    ASSERT_TRUE(RunFor(2.0f, [&] { return !b->isHit(); }));
    RunFor(3.0f);  // home again
    EXPECT_EQ(b->pickedUpCount(), 0);
    EXPECT_EQ(b->stackedHayCount(), n);
    for (Piece* p : cut) EXPECT_TRUE(p->IsPickedUp());

    a->gameObject()->SetActive(false);  // the way is free now
    Frames(1);
    engine::Trace::Capture trace;
    b->Move();
    ASSERT_TRUE(RunFor(10.0f, [&] { return b->stackedHayCount() > n; }));
    EXPECT_NEAR(Bale(b, n)->transform()->localPosition().y, 0.5f * static_cast<float>(n), 1e-4f);
    auto pitches = HayPitches(trace);
    ASSERT_FALSE(pitches.empty());
    EXPECT_NEAR(pitches.front(), 1.0f + 0.1f * static_cast<float>(n), 1e-4f);
}

// A retry loads the board's scene again: the bales of the first try go back to the pool, and the
// second try takes them from there, each reset, so it stacks exactly what the first did, and the
// objects made after a reused bale get the ids a fresh one would have left them.
TEST_F(HayTest, ARetryStacksTheFirstTrysBalesAgainFromThePool) {
    const std::string level = std::string("map:\n  .\n  .\n  .\n  .\n  ^\nopen: N\n") + kHay;
    PuzzleBoard* board = nullptr;
    engine::SceneManager::RegisterScene("HayRetry", [&](const std::string&, engine::Scene&) {
        board = BuildBoard(level, false);
        return board != nullptr;
    });
    auto& pool = runtime->Service<TemplatePool>();
    struct Try {
        std::vector<std::string> bales;  // local position and scale of each, in stack order
        int idsUsed = 0;
        int freeAtStart = 0;
    };
    auto drive = [&] {
        Try t;
        EXPECT_TRUE(engine::SceneManager::LoadSceneImmediate("HayRetry"));
        t.freeAtStart = pool.freeCount("HayBale");
        board->Init();
        Mover* m = MoverById(board, "A");
        const int firstId = engine::Object::NextInstanceId();
        m->Move();
        RunFor(1.5f);
        t.idsUsed = engine::Object::NextInstanceId() - firstId;
        for (int i = 0; i < m->stackedHayCount(); ++i) {
            engine::Transform* b = Bale(m, i)->transform();
            EXPECT_TRUE(b->gameObject()->activeInHierarchy());
            EXPECT_EQ(b->gameObject()->scene(), engine::SceneManager::activeScene());
            t.bales.push_back(fmt::format("{:.4f} {:.4f} {}", b->localPosition().y, b->localScale().y, b->childCount()));
        }
        return t;
    };
    const Try first = drive();
    ASSERT_GE(first.bales.size(), 3u);
    EXPECT_EQ(first.freeAtStart, 0);
    EXPECT_EQ(pool.lentCount(), static_cast<int>(first.bales.size()));
    const Try second = drive();
    EXPECT_EQ(second.freeAtStart, static_cast<int>(first.bales.size()));
    EXPECT_EQ(pool.freeCount("HayBale"), 0);
    EXPECT_EQ(second.bales, first.bales);
    EXPECT_EQ(second.idsUsed, first.idsUsed);

    // Bales destroyed with their board (not by a scene load) are simply gone from the pool.
    engine::Object::Destroy(board->gameObject());
    Frames(1);
    EXPECT_TRUE(engine::SceneManager::LoadSceneImmediate("HayRetry"));
    EXPECT_EQ(pool.freeCount("HayBale"), 0);
    EXPECT_EQ(pool.lentCount(), 0);
}
