/*
 * Steps particle systems and trails frame by frame and checks their states, counts and positions,
 * then renders both and checks the centre pixel. Emission and ageing advance with the frames, so a
 * test changes a setting, calls Frames(n) and then looks; Stop with clearing, and Clear, are
 * checked with no frame in between. The counts rest on a step of 1/60 s: 18 frames make 0.3 s.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/OffscreenRender.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {
// The settings go in before the first frame runs, so playOnAwake = false still keeps the system
// from starting by itself.
ParticleSystem* MakeSystem(ParticleSettings s = {}) {
    auto* ps = GameObject::Create("Dust")->AddComponent<ParticleSystem>();
    ps->SetSettings(s);
    return ps;
}
}  // namespace

class ParticleTest : public hftest::RuntimeTest {};

TEST_F(ParticleTest, PlayStopAndClearStates) {
    ParticleSystem* ps = MakeSystem({.playOnAwake = false, .startLifetime = 0.5f, .rateOverTime = 60});
    Frames(5);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Frames(10);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    int alive = ps->particleCount();
    // 10 frames at 60 particles a second give about 10, and 8 leaves slack for timing. The
    // lifetime of 0.5 s is 30 frames, so none has died yet.
    EXPECT_GE(alive, 8);

    ps->Stop();  // stop emitting: what is alive plays out
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), alive);
    // While leftovers are alive the system is neither playing nor stopped; isStopped turns true
    // once the last one dies.
    EXPECT_FALSE(ps->isStopped());
    // One frame more than the 30-frame lifetime, so even the youngest particle is gone.
    Frames(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Frames(10);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Frames(10);
    ps->Clear();  // clearing does not stop a playing system
    EXPECT_EQ(ps->particleCount(), 0);
    Frames(5);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, OneShotBurstEndsByItself) {
    ParticleSystem* ps = MakeSystem({.duration = 0.5f, .looping = false, .startLifetime = 0.3f, .rateOverTime = 0,
                                     .bursts = {{.time = 0, .count = 12}, {.time = 0.2f, .count = 5, .cycles = 2, .interval = 0.1f}}});
    Frames(1);  // Start plays on awake
    EXPECT_TRUE(ps->isPlaying());
    // Exactly 12: the rate is 0, and the second burst waits until 0.2 s.
    EXPECT_EQ(ps->particleCount(), 12);
    Frames(17);  // t = 0.3 s: both cycles of the second burst are out, the first burst is dying
    // The second burst fires at 0.2 s and 0.3 s, 2 x 5 = 10 particles, so the bound holds whether
    // or not the first 12 are still counted.
    EXPECT_GE(ps->particleCount(), 10);
    // Now at 78 frames, 1.3 s: past the duration of 0.5 s and past the last death, near 0.3 + 0.3
    // = 0.6 s.
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, ChildrenFollowAndSpacesDiffer) {
    // No speed and a point shape keep each particle where it was born, so its x shows the
    // simulation space and nothing else.
    ParticleSystem* parent = MakeSystem({.playOnAwake = false, .startSpeed = 0.0f,
                                         .simulationSpace = ParticleSimulationSpace::World, .rateOverTime = 30,
                                         .shape = ParticleShape::Point});
    auto* childGo = GameObject::Create("Child");
    childGo->transform()->SetParent(parent->transform());
    auto* child = childGo->AddComponent<ParticleSystem>();
    // The child doesn't start by itself either, so finding it playing later proves that the
    // parent's Play() reached it.
    child->SetSettings({.playOnAwake = false, .startSpeed = 0.0f, .rateOverTime = 30, .shape = ParticleShape::Point});
    parent->Play();
    Frames(10);
    EXPECT_TRUE(child->isPlaying());
    parent->transform()->SetPosition({5, 0, 0});
    Frames(1);
    // World-space particles stay where they were born; local ones move with the system.
    EXPECT_NEAR(parent->particles().front().position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(child->particles().front().position.x, 0.0f, 1e-4f);  // local coordinates
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    // The parent has already stopped emitting, yet this call must still pass the stop on to the
    // child.
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
}

class TrailTest : public hftest::RuntimeTest {};

TEST_F(TrailTest, PointsFollowAgeOutAndClear) {
    auto* go = GameObject::Create("Mover");
    auto* trail = go->AddComponent<TrailRenderer>();
    // 0.5 s is 30 frames, longer than the 20-frame loop, so the early points are still there when
    // it ends.
    trail->SetTime(0.5f);
    for (int i = 0; i < 20; ++i) {
        go->transform()->SetPosition({i * 0.2f, 0, 0});
        Frames(1);
    }
    EXPECT_GE(trail->positionCount(), 15);
    // The newest point is the last one: 19 * 0.2 = 3.8.
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 19 * 0.2f, 1e-4f);

    trail->SetEmitting(false);
    int before = trail->positionCount();
    go->transform()->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_LE(trail->positionCount(), before) << "no new point while not emitting";
    // 40 frames are about 0.67 s, more than the 0.5 s a point lives.
    Frames(40);
    EXPECT_EQ(trail->positionCount(), 0) << "old points age out";

    trail->SetEmitting(true);
    for (int i = 0; i < 5; ++i) {
        go->transform()->SetPosition({10 + i * 0.5f, 0, 0});
        Frames(1);
    }
    EXPECT_GT(trail->positionCount(), 0);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

class EffectPixels : public hftest::RenderTest {
protected:
    void Frames(int n) { runtime->StepFrames(n); }
};

TEST_F(EffectPixels, ParticlesAndTrailsShowUntilCleared) {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::black());
    ParticleSystem* ps = MakeSystem({.startSpeed = 0.0f, .startSize = 2.0f, .startColor = Color(1, 0.8f, 0.2f),
                                     .rateOverTime = 200, .shape = ParticleShape::Point});
    Frames(5);
    Color lit = Frame().GetPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(lit.r, 0.3f);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    // The centre must be black again before the trail is tested, or leftover particles could pass
    // for it.
    EXPECT_LT(Frame().GetPixel(WIDTH / 2, HEIGHT / 2).r, 0.02f);

    auto* mover = GameObject::Create("Mover");
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->SetWidthMultiplier(1.0f);
    trail->SetWidthCurve(Curve::Constant(1));
    trail->SetColorGradient(Gradient::Constant(Color::white()));
    // Moves from x = -1 to x = 1 and crosses the centre at i = 5, so a trail one unit wide covers
    // the sampled pixel.
    for (int i = 0; i <= 10; ++i) {
        mover->transform()->SetPosition({-1.0f + i * 0.2f, 0, 0});
        Frames(1);
    }
    EXPECT_GT(Frame().GetPixel(WIDTH / 2, HEIGHT / 2).r, 0.5f);
    trail->Clear();
    // Emission goes off as well, so that the frame rendered next can't add fresh points to the
    // cleared trail.
    trail->SetEmitting(false);
    EXPECT_LT(Frame().GetPixel(WIDTH / 2, HEIGHT / 2).r, 0.02f);
}
