/*
 * Checks the rx streams by what arrives and in which order: a test subscribes lambdas that append
 * to a local list or counter, sends values in and compares the result. Subjects, properties and
 * the broker deliver inside the call that sends, so those tests mostly need no frames. The frame,
 * timer and delay tests move the runtime with Frames, sixty to a second of unscaled time.
 * Subscriptions end by their own handle, a group, an owning component or the stream finishing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "libs/rx/ClickStream.h"
#include "libs/rx/MessageBroker.h"
#include "libs/rx/ObservableTrigger.h"
#include "libs/rx/Observables.h"
#include "libs/rx/ReactiveProperty.h"
#include "libs/rx/Subject.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class RxTest : public hftest::RuntimeTest {};

struct Owner : Component {};

struct OnMove {};
struct OnRevert {};

}  // namespace

TEST_F(RxTest, SubjectDeliversInOrderThroughWhereUntilDisposed) {
    rx::Subject<int> subject;
    std::vector<std::string> got;
    auto a = subject.AsObservable().Where([](int v) { return v % 2 == 0; }).Subscribe([&](int v) {
        got.push_back("a" + std::to_string(v));
    });
    auto b = subject.Subscribe([&](int v) { got.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    a.Dispose();
    // 4 is even and would pass the filter, so the missing "a4" can come only from the disposal.
    subject.OnNext(4);
    EXPECT_EQ(got, (std::vector<std::string>{"b1", "a2", "b2", "b4"}));
    EXPECT_TRUE(a.IsDisposed());
    EXPECT_EQ(subject.ObserverCount(), 1);
}

TEST_F(RxTest, SubscribingAndDisposingWhileDeliveringIsSafe) {
    rx::Subject<int> subject;
    std::vector<std::string> got;
    // Declared ahead of the first lambda, which captures both by reference; second gets its
    // subscription later, but before any value is sent.
    rx::Disposable second, late;
    auto first = subject.Subscribe([&](int v) {
        got.push_back("first" + std::to_string(v));
        second.Dispose();  // a later observer disposed during delivery does not get this value
        // The guard keeps this to one extra observer, which misses the 1 being delivered and
        // starts with "late2". On 2 the Dispose above runs again on an ended handle and must do
        // nothing.
        if (v == 1) late = subject.Subscribe([&](int w) { got.push_back("late" + std::to_string(w)); });
    });
    second = subject.Subscribe([&](int v) { got.push_back("second" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(got, (std::vector<std::string>{"first1", "first2", "late2"}));
}

TEST_F(RxTest, EndingASubjectWhileItDeliversEndsEverySubscriberOnce) {
    for (bool error : {false, true}) {
        SCOPED_TRACE(error ? "error" : "completed");
        rx::Subject<int> s;
        std::vector<std::string> got;
        const std::string ended = error ? " failed" : " done";
        // Each handler copies the name, because the parameter refers to a temporary string that is
        // gone once this call returns.
        auto subscribe = [&](const std::string& name) {
            return s.Subscribe(
                [&, name](int v) {
                    got.push_back(name + std::to_string(v));
                    if (name != "b") return;
                    if (error) s.OnError(std::make_exception_ptr(std::runtime_error("ended")));
                    else s.OnCompleted();
                },
                [&, name] { got.push_back(name + " done"); },
                [&, name](std::exception_ptr) { got.push_back(name + " failed"); });
        };
        auto a = subscribe("a"), b = subscribe("b"), c = subscribe("c");
        // a and b log 1, then b ends the subject from inside its own handler. All three hear the
        // ending, c without getting the 1 that was still on its way to it. The 2 reaches nobody,
        // and an observer joining afterwards is told of the ending at once.
        s.OnNext(1);
        s.OnNext(2);
        auto late = subscribe("late");
        EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "a" + ended, "b" + ended, "c" + ended, "late" + ended}));
        EXPECT_FALSE(s.HasObservers());
    }
}

namespace {
using Lines = std::vector<std::string>;
void Plain(Lines* const& log) { log->push_back("plain"); }
}  // namespace

TEST_F(RxTest, AnyCallableSubscribesAndKeepsItsOwnState) {
    auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
    rx::Subject<Lines*> s;
    Lines got;
    // The subscription's one copy of the callable runs, with or without an owner to check.
    auto counted = s.Subscribe([n = 0](Lines* log) mutable { log->push_back("count" + std::to_string(++n)); });
    std::function<void(Lines* const&)> wrapped = [](Lines* log) { log->push_back("wrapped"); };
    auto w = s.Subscribe(wrapped);
    auto p = s.Subscribe(&Plain);
    // Calling an empty std::function throws, so a subscription without a handler has to let values
    // pass silently.
    auto none = s.Subscribe(std::function<void(Lines* const&)>{}, [] {});
    auto braced = s.Subscribe({});
    s.OnNext(&got);
    // Adding the owner after the first value must keep the same lambda, whose counter goes on to
    // "count2". With the owner destroyed there is no "count3", while the unowned subscriptions go
    // on.
    counted.AddTo(owner);
    s.OnNext(&got);
    Object::Destroy(owner->gameObject());
    s.OnNext(&got);
    EXPECT_EQ(got, (Lines{"count1", "wrapped", "plain", "count2", "wrapped", "plain", "wrapped", "plain"}));
}

TEST_F(RxTest, OperatorsFirstTakeSkipSelectDistinctMerge) {
    rx::Subject<int> s, t;
    std::vector<int> first, take, skip, distinct, merged;
    std::vector<std::string> selected;
    bool firstDone = false;
    // The handles are dropped here and the chains still deliver: a Disposable going out of scope
    // does not end its subscription.
    s.AsObservable().First([](int v) { return v > 1; }).Subscribe([&](int v) { first.push_back(v); }, [&] { firstDone = true; });
    s.AsObservable().Take(2).Subscribe([&](int v) { take.push_back(v); });
    s.AsObservable().Skip(2).Subscribe([&](int v) { skip.push_back(v); });
    s.AsObservable().DistinctUntilChanged().Subscribe([&](int v) { distinct.push_back(v); });
    s.AsObservable().Select([](int v) { return std::to_string(v * 10); }).Subscribe([&](const std::string& v) { selected.push_back(v); });
    s.AsObservable().Merge(t.AsObservable()).Subscribe([&](int v) { merged.push_back(v); });
    // First ignores both 1s, passes one 2 and completes. Take is done after 1, 1, and Skip lets
    // through what follows them.
    for (int v : {1, 1, 2, 2, 3}) s.OnNext(v);
    t.OnNext(9);
    EXPECT_EQ(first, (std::vector<int>{2}));
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(take, (std::vector<int>{1, 1}));
    EXPECT_EQ(skip, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(distinct, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(selected, (std::vector<std::string>{"10", "10", "20", "20", "30"}));
    EXPECT_EQ(merged, (std::vector<int>{1, 1, 2, 2, 3, 9}));
    // Finished operators leave the subject.
    EXPECT_EQ(s.ObserverCount(), 4);
}

TEST_F(RxTest, ReactivePropertyGivesTheCurrentValueFirstAndNotifiesOnlyOnChange) {
    rx::ReactiveProperty<bool> solved(false);
    rx::ReadOnlyReactiveProperty<bool> view = solved.AsReadOnly();
    std::vector<bool> seen;
    int trues = 0;
    view.Subscribe([&](bool v) { seen.push_back(v); });
    view.Where([](bool v) { return v; }).Subscribe([&](bool) { ++trues; });
    // Setting false over false notifies nobody; the leading false in seen came from subscribing.
    // Where stops that one, so trues counts just the change to true.
    solved.SetValue(false);
    solved.SetValue(true);
    solved.SetValue(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(trues, 1);
    EXPECT_TRUE(view.Value());
    std::vector<bool> late;
    view.Subscribe([&](bool v) { late.push_back(v); });
    EXPECT_EQ(late, (std::vector<bool>{true}));
    solved.SetValueAndForceNotify(true);
    EXPECT_EQ(trues, 2);
}

TEST_F(RxTest, AddToEndsTheSubscriptionWithItsComponent) {
    auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
    rx::Subject<int> s;
    int got = 0;
    auto d = s.Subscribe([&](int) { ++got; }).AddTo(owner);
    s.OnNext(1);
    Object::Destroy(owner->gameObject());
    s.OnNext(2);  // marked for destruction: already nothing
    Frames(2);
    s.OnNext(3);
    EXPECT_EQ(got, 1);
    EXPECT_TRUE(d.IsDisposed());
    EXPECT_EQ(s.ObserverCount(), 0);
}

TEST_F(RxTest, CompositeDisposableEndsEverythingAddedIncludingLateAdds) {
    rx::Subject<int> s;
    int got = 0;
    rx::CompositeDisposable group;
    s.Subscribe([&](int) { ++got; }).AddTo(group);
    s.Subscribe([&](int) { ++got; }).AddTo(group);
    s.OnNext(1);
    group.Dispose();
    auto late = s.Subscribe([&](int) { ++got; });
    // A group already disposed ends a late addition at once. Were it still live, the 2 would raise
    // got to 3.
    group.Add(late);
    s.OnNext(2);
    EXPECT_EQ(got, 2);
    EXPECT_TRUE(late.IsDisposed());
}

TEST_F(RxTest, FrameStreamsRunInTheirPhasesOfTheFrame) {
    std::vector<std::string> order;
    struct Probe : Component {
        std::vector<std::string>* order;
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    auto* p = GameObject::Create("probe")->AddComponent<Probe>();
    // Must be set before the first frame, since Update and LateUpdate write through the pointer
    // unchecked.
    p->order = &order;
    rx::EveryUpdate().Subscribe([&](long) { order.push_back("EveryUpdate"); }).AddTo(p);
    rx::EveryLateUpdate().Subscribe([&](long) { order.push_back("EveryLateUpdate"); }).AddTo(p);
    // The two hooks mark the phases between the streams: EveryUpdate has to run before routines
    // and tweens, EveryLateUpdate after them.
    runtime->AddHook(FramePhase::Routines, [&] { order.push_back("Routines"); }, 5);
    runtime->AddHook(FramePhase::Tweens, [&] { order.push_back("Tweens"); }, 5);
    Frames(1);
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Update", "EveryUpdate", "Routines", "Tweens", "LateUpdate", "EveryLateUpdate"}));
}

TEST_F(RxTest, ASubscriberThatThrowsDoesNotStopTheOthersInAFrame) {
    Log::Capture capture;
    int calls = 0;
    // Subscribed first, so it throws before the counting subscriber has its turn. The exception
    // ends up in the log, and calls still reaches 2 in two frames.
    auto a = rx::EveryUpdate().Subscribe([&](long) { throw std::runtime_error("bad tick"); });
    auto b = rx::EveryUpdate().Subscribe([&](long) { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(capture.Contains("bad tick"));
}

TEST_F(RxTest, TimerFiresOnScaledGameTime) {
    // At half speed sixty frames are half a second of game time. The unscaled timer has fired by
    // then, the scaled one fires at frame 120; both add to fired, which goes 1, then 2.
    Time::SetTimeScale(0.5f);
    int fired = 0, done = 0, startFrame = Time::frameCount(), at = -1;
    rx::Timer(1).Subscribe([&](long v) {
        EXPECT_EQ(v, 0);
        ++fired;
        at = Time::frameCount() - startFrame;
    }, [&] { ++done; });
    auto real = rx::Timer(1, true).Subscribe([&](long) { ++fired; });
    Frames(60);
    EXPECT_EQ(fired, 1);  // the unscaled one
    Frames(60);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(at, 120);
    Time::SetTimeScale(1);
}

TEST_F(RxTest, DisposedTimerNeverFiresAndIntervalRepeats) {
    int fired = 0;
    auto d = rx::Timer(0.5f).Subscribe([&](long) { ++fired; });
    d.Dispose();
    std::vector<long> ticks;
    auto i = rx::Interval(0.5f).Subscribe([&](long n) { ticks.push_back(n); });
    // 0.5 s is 30 frames, so the ticks 0, 1 and 2 fall at about frames 30, 60 and 90. The next, at
    // 120, lies beyond the disposal.
    Frames(95);
    i.Dispose();
    Frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(ticks, (std::vector<long>{0, 1, 2}));
}

TEST_F(RxTest, DelayAndThrottleCountGameTime) {
    rx::Subject<int> s;
    std::vector<int> delayed, throttled, first;
    auto a = s.AsObservable().Delay(0.5f).Subscribe([&](int v) { delayed.push_back(v); });
    auto b = s.AsObservable().Throttle(0.5f).Subscribe([&](int v) { throttled.push_back(v); });
    auto c = s.AsObservable().ThrottleFirst(0.5f).Subscribe([&](int v) { first.push_back(v); });
    // With 30 frames to the half second, Delay sends 1 at frame 30 and 2, pushed at frame 10, at
    // frame 40. Throttle waits for 30 quiet frames, so the 2 restarts its wait and 1 is never
    // sent. ThrottleFirst passes 1, drops 2 inside its window, and lets 3 through at once at frame
    // 45.
    s.OnNext(1);
    Frames(10);
    s.OnNext(2);
    Frames(25);
    EXPECT_EQ(delayed, (std::vector<int>{1}));
    EXPECT_TRUE(throttled.empty());
    Frames(10);
    EXPECT_EQ(delayed, (std::vector<int>{1, 2}));
    EXPECT_EQ(throttled, (std::vector<int>{2}));
    EXPECT_EQ(first, (std::vector<int>{1}));
    s.OnNext(3);
    EXPECT_EQ(first, (std::vector<int>{1, 3}));
}

TEST_F(RxTest, BrokerDeliversByTypeSynchronouslyInSubscriptionOrder) {
    auto& broker = rx::MessageBroker::Default();
    std::vector<std::string> got;
    auto a = broker.Receive<OnMove>().Subscribe([&](const OnMove&) { got.push_back("a"); });
    auto b = broker.Receive<OnMove>().Subscribe([&](const OnMove&) {
        got.push_back("b");
        // Subscribed during a delivery: receives only later messages.
        broker.Receive<OnMove>().Subscribe([&](const OnMove&) { got.push_back("late"); });
    });
    auto r = broker.Receive<OnRevert>().Subscribe([&](const OnRevert&) { got.push_back("revert"); });
    broker.Publish(OnMove{});
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));  // all delivered before Publish returned
    // b adds an observer on each move it receives, so it is ended before the second move. The
    // observer it already made lives on and logs "late".
    b.Dispose();
    broker.Publish(OnRevert{});
    broker.Publish(OnMove{});
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "revert", "a", "late"}));
    EXPECT_EQ(&broker, &rx::MessageBroker::Default());
}

TEST_F(RxTest, TriggerAndClickAdapters) {
    auto* owner = GameObject::Create("detector")->AddComponent<Owner>();
    std::vector<Collider*> entered, exited;
    rx::OnTriggerEnterAsObservable(owner).Subscribe([&](Collider* c) { entered.push_back(c); }).AddTo(owner);
    rx::OnTriggerExitAsObservable(owner).Subscribe([&](Collider* c) { exited.push_back(c); }).AddTo(owner);
    // The test added no such component itself: the adapters put it on the owner's game object. Its
    // handlers are called directly, so no physics is needed.
    auto* trigger = owner->gameObject()->GetComponent<rx::ObservableTrigger>();
    ASSERT_NE(trigger, nullptr);
    auto* fake = reinterpret_cast<Collider*>(owner);  // only compared, never used
    trigger->OnTriggerEnter(fake);
    trigger->OnTriggerExit(fake);
    EXPECT_EQ(entered, (std::vector<Collider*>{fake}));
    EXPECT_EQ(exited, (std::vector<Collider*>{fake}));

    // What the click adapter works with: AddListener hands out an id, counting from 1, and
    // RemoveListener takes it back. The open list lets the test fire the listeners and see that
    // disposal removed them.
    struct Event {
        std::vector<std::pair<int, std::function<void()>>> listeners;
        int next = 1;
        int AddListener(std::function<void()> fn) {
            listeners.push_back({next, std::move(fn)});
            return next++;
        }
        void RemoveListener(int id) { std::erase_if(listeners, [id](auto& l) { return l.first == id; }); }
    };
    struct FakeButton : Component {
        Event event;
        // Returned by reference, so the adapter's listener lands in the very event the test looks
        // at.
        Event& onClick() { return event; }
    };
    auto* button = GameObject::Create("button")->AddComponent<FakeButton>();
    int clicks = 0;
    auto d = rx::OnClickAsObservable(button).Subscribe([&](rx::Unit) { ++clicks; });
    for (auto& l : button->event.listeners) l.second();
    d.Dispose();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->event.listeners.empty());
}
