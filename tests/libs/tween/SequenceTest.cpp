/*
 * Tests sequences that play tweens, pauses and callbacks on one shared timeline. Append puts an
 * item at the end, Join starts it together with the item before, and Insert puts it at a given
 * time. The tests build the whole sequence first, since items are refused once it runs, and then
 * step frames. Callbacks from the Log helper record a name and a frame number in the events list,
 * from which order and timing are checked. Link, kill and time scale tests change a sequence while
 * it runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "libs/tween/Tweens.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

// Seconds relies on this matching the frame rate that the runtime steps at.
constexpr int FPS = 60;

struct Event {
    std::string what;
    int frame;  // frames since the sequence was built
};

class SequenceTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        go = GameObject::Create("mover");
        tr = go->transform();
        startFrame = Time::frameCount();
    }
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose
    // one.
    void Seconds(float s) { Frames(static_cast<int>(s * FPS + 0.5f)); }
    // Makes a callback that keeps its own copy of the name and reads the frame number when it is
    // called. Inside the fixture this name hides engine::Log, which is why a test below writes
    // that one out in full.
    std::function<void()> Log(std::string what) {
        return [this, what] { events.push_back({what, Time::frameCount() - startFrame}); };
    }
    // Gives the first match, or -1 when the event never ran, which matches no expected frame.
    int FrameOf(const std::string& what) const {
        for (auto& e : events)
            if (e.what == what) return e.frame;
        return -1;
    }
    GameObject* go = nullptr;
    Transform* tr = nullptr;
    int startFrame = 0;
    std::vector<Event> events;
};

}  // namespace

// Items: interval, move, joined turn, interval, callback, interval, callback, two joined moves.
TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksRunAtTheirTimes) {
    Transform* boy = GameObject::Create("boy")->transform();
    auto seq = tween::NewSequence();
    // The timeline: a pause to 1 s, move and turn from 1 to 2, a pause to 3, a callback, a pause
    // to 4, a callback, then move and turn from 4 to 5. A callback takes no time, so the items
    // joined after it start at 4 as well.
    seq.AppendInterval(1)
        .Append(tween::MoveLocal(boy, {2, 0, 0}, 1).SetEase(tween::Ease::Linear).OnStart(Log("walk out")).OnComplete(Log("out")))
        .Join(tween::RotateLocalEuler(boy, {0, 90, 0}, 1).OnStart(Log("turn out")))
        .AppendInterval(1)
        .AppendCallback(Log("angry"))
        .AppendInterval(1)
        .AppendCallback(Log("camera off"))
        .Join(tween::MoveLocal(boy, {0, 0, 0}, 1).SetEase(tween::Ease::Linear).OnStart(Log("walk back")).OnComplete(Log("back")))
        .Join(tween::RotateLocalEuler(boy, {0, 0, 0}, 1).OnStart(Log("turn back")));
    seq.SetLink(go).OnComplete(Log("done"));
    EXPECT_FLOAT_EQ(seq.TimelineDuration(), 5);

    Seconds(1.5f);
    EXPECT_NEAR(boy->localPosition().x, 1, 0.02f);  // halfway out
    Seconds(3.5f);

    const std::pair<const char*, int> expected[] = {
        {"walk out", 1 * FPS}, {"turn out", 1 * FPS}, {"out", 2 * FPS}, {"angry", 3 * FPS},
        {"camera off", 4 * FPS}, {"walk back", 4 * FPS}, {"turn back", 4 * FPS}, {"back", 5 * FPS}, {"done", 5 * FPS},
    };
    for (auto& [what, frame] : expected) EXPECT_EQ(FrameOf(what), frame) << what;
    EXPECT_NEAR(boy->localPosition().x, 0, 1e-4f);
    // A finished sequence lets go of itself, so the handle is no longer active after its last
    // frame.
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EachMoveReadsItsStartWhenItsTimeComes) {
    // The callback at 1 s moves the object to 10, so the second move runs from 10 to 12 and is at
    // 11 half way. A start value read while building would give another position.
    auto seq = tween::NewSequence();
    seq.Append(tween::Move(tr, {1, 0, 0}, 1).SetEase(tween::Ease::Linear))
        .AppendCallback([this] { tr->SetPosition({10, 0, 0}); })
        .Append(tween::Move(tr, {12, 0, 0}, 1).SetEase(tween::Ease::Linear));
    Seconds(1.5f);
    EXPECT_NEAR(tr->position().x, 11, 0.02f);  // from 10, where the callback put it
    Seconds(0.5f);
    EXPECT_NEAR(tr->position().x, 12, 1e-4f);
}

TEST_F(SequenceTest, InsertPlacesAnItemAtATime) {
    auto seq = tween::NewSequence();
    // The first move fills 0 to 2 s. Insert puts the scale at 1 s inside that span, and the
    // following Join takes its start from the inserted item, not from the move at 0.
    seq.Append(tween::Move(tr, {1, 0, 0}, 2).SetEase(tween::Ease::Linear))
        .InsertCallback(0.5f, Log("half second"))
        .Insert(1, tween::Scale(tr, 2.0f, 1).SetEase(tween::Ease::Linear).OnStart(Log("scale")))
        .Join(tween::Rotate(tr, Vector3{0, 90, 0}, 0.5f).OnStart(Log("joined to insert")));
    Seconds(2);
    EXPECT_EQ(FrameOf("half second"), FPS / 2);
    EXPECT_EQ(FrameOf("scale"), FPS);
    EXPECT_EQ(FrameOf("joined to insert"), FPS);
    EXPECT_NEAR(tr->localScale().x, 2, 1e-4f);
}

TEST_F(SequenceTest, AJumpOverManyItemsStillRunsThemInTimelineOrder) {
    auto seq = tween::NewSequence();
    seq.Append(tween::Move(tr, {1, 0, 0}, 0.2f).OnComplete(Log("a")))
        .AppendCallback(Log("b"))
        .Append(tween::Move(tr, {2, 0, 0}, 0.2f).OnStart(Log("c start")).OnComplete(Log("c")))
        .InsertCallback(0.1f, Log("early"))
        .AppendCallback(Log("d"));
    // One frame at scale 100 covers about 1.67 s, more than the 0.4 s timeline.
    seq.OnComplete(Log("done")).SetTimeScale(100);  // the whole timeline passes in one frame
    Frames(1);
    std::vector<std::string> order;
    for (auto& e : events) order.push_back(e.what);
    // The inserted callback at 0.1 s comes first although it was added fourth. Items that meet at
    // 0.2 s keep the order they were added in: the end of a, then b, then the start of c.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b", "c start", "c", "d", "done"}));
    EXPECT_NEAR(tr->position().x, 2, 1e-4f);
}

TEST_F(SequenceTest, ATimeScaleChangeMidRunStretchesTheRest) {
    auto seq = tween::NewSequence();
    seq.Append(tween::Move(tr, {4, 0, 0}, 4).SetEase(tween::Ease::Linear)).AppendCallback(Log("end"));
    Seconds(1);
    EXPECT_NEAR(tr->position().x, 1, 0.02f);
    // One second at full speed and two at half speed cover 2 of the 4 seconds. The remaining 2 run
    // at full speed, so the end comes after 5 s.
    seq.SetTimeScale(0.5f);
    Seconds(2);
    EXPECT_NEAR(tr->position().x, 2, 0.02f);
    seq.SetTimeScale(1);
    Seconds(2);
    EXPECT_EQ(FrameOf("end"), 5 * FPS);
}

TEST_F(SequenceTest, ALinkedSequenceDestroyedMidwayRunsNothingAfter) {
    auto seq = tween::NewSequence();
    seq.AppendCallback(Log("first"))
        .AppendInterval(1)
        .AppendCallback(Log("second"))
        .Append(tween::Move(tr, {1, 0, 0}, 1).OnStart(Log("move")))
        .AppendCallback(Log("third"));
    seq.SetLink(go).OnComplete(Log("done"));
    Seconds(0.5f);
    Object::Destroy(go);
    Seconds(3);
    // The first callback sits at time 0 and has run before the object is destroyed; the later
    // items and the completion callback must not follow.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "first");
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(SequenceTest, ACallbackThatDestroysTheLinkedObjectStopsTheRestAtOnce) {
    auto seq = tween::NewSequence();
    // Both callbacks lie at time 0 and fall due in the same frame, so the link has to be checked
    // between items and not just once per frame.
    seq.AppendCallback([this] { Object::Destroy(go); }).AppendCallback(Log("after"));
    seq.SetLink(go);
    Frames(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsItemsAndSkipsCompletion) {
    int completed = 0;
    // The counter is shared by the move and the sequence, so the final zero shows that neither
    // reported completion.
    auto move = tween::Move(tr, {1, 0, 0}, 1).OnComplete([&] { ++completed; });
    auto seq = tween::NewSequence();
    seq.Append(move).OnComplete([&] { ++completed; });
    Seconds(0.5f);
    seq.Kill();
    // The handle kept from before Append still refers to the tween inside the sequence.
    EXPECT_FALSE(move.IsActive());
    Seconds(1);
    EXPECT_EQ(completed, 0);
}

TEST_F(SequenceTest, ItemsCannotBeAddedOnceItRuns) {
    auto seq = tween::NewSequence();
    seq.AppendInterval(1);
    // One frame is enough to start it; from then on new items are refused with a log message.
    Frames(1);
    engine::Log::Capture capture;
    seq.AppendCallback(Log("late"));
    EXPECT_TRUE(capture.Contains("before it starts"));
    Seconds(1);
    // The late callback was dropped, not put off: the interval has run out and nothing was
    // recorded.
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackAndForth) {
    auto seq = tween::NewSequence();
    seq.Append(tween::MoveLocal(tr, {1, 0, 0}, 1).SetEase(tween::Ease::Linear))
        .Append(tween::MoveLocal(tr, {1, 1, 0}, 1).SetEase(tween::Ease::Linear));
    // The first pass takes 2 s, x then y. The second runs backward, undoing y first: at 2.5 s y is
    // back to 0.5, and at 4 s x is 0 again.
    seq.SetLoops(2, tween::LoopType::Yoyo);
    Seconds(2);
    EXPECT_NEAR(tr->localPosition().y, 1, 1e-3f);
    Seconds(0.5f);
    EXPECT_NEAR(tr->localPosition().y, 0.5f, 0.02f);
    Seconds(1.5f);
    EXPECT_NEAR(tr->localPosition().x, 0, 1e-3f);
    EXPECT_FALSE(seq.IsActive());
}
