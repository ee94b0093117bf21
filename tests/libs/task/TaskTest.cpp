/*
 * Exercises coroutine tasks on the engine's frame loop: waits, results, exceptions, cancellation
 * and ownership by components. A task runs inside the call that creates it until its first
 * unfinished wait; later frames resume it, and its end resumes whoever awaits it. The tests
 * therefore call a coroutine, step an exact number of frames and look at the task's state. Small
 * coroutines at the top supply the usual shapes: a value after a delay, a nested await, a late
 * failure and a component method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "libs/rx/Observables.h"
#include "libs/task/CancellationTokenSource.h"
#include "libs/task/Tasks.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class TaskTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Read after the base SetUp, so that elapsed frames count from the start of the test body.
        f0 = Time::frameCount();
    }
    int Elapsed() const { return Time::frameCount() - f0; }
    int f0 = 0;
};

// A reference parameter stays a reference in the coroutine frame, so the log must outlive the
// task.
task::Task<int> Answer(std::vector<std::string>& log) {
    log.push_back("answer starts");
    co_await task::Delay(0.5f);
    log.push_back("answer after delay");
    co_return 42;
}

task::Task<void> Caller(std::vector<std::string>& log, int& result) {
    log.push_back("caller");
    result = co_await Answer(log);
    log.push_back("caller resumed");
}

// The wait comes first, so the exception is thrown on resuming in the next frame and not inside
// the call.
task::Task<void> Fails() {
    co_await task::NextFrame();
    throw std::runtime_error("prepare failed");
}

// With later false nothing suspends, and the returned task is already complete.
task::Task<void> Prepare(bool later) {
    if (later) co_await task::DelayFrames(2);
}

// A view-model-like component: InitAsync awaits Prepare, then binds.
struct Vm : Component {
    std::vector<std::string> steps;
    bool later = false;
    // The steps show how far it got: stored is added inside the call, bound only once Prepare has
    // finished.
    task::Task<void> InitAsync() {
        steps.push_back("stored");
        co_await Prepare(later);
        steps.push_back("bound");
    }
    task::Task<void> AfterWait(float seconds) {
        co_await task::Delay(seconds);
        steps.push_back("acted");  // must never run on a destroyed component
    }
};

}  // namespace

TEST_F(TaskTest, TasksRunAtOnceToTheirFirstWaitAndResumeAwaitersInOrder) {
    std::vector<std::string> log;
    int result = 0;
    auto t = Caller(log, result);
    EXPECT_EQ(log, (std::vector<std::string>{"caller", "answer starts"}));
    EXPECT_FALSE(t.IsCompleted());
    // 0.5 s is 30 frames. At 29 nothing has moved; frame 30 resumes Answer, and Caller finishes
    // within that same frame.
    Frames(29);
    EXPECT_FALSE(t.IsCompleted());
    Frames(1);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(result, 42);
    EXPECT_EQ(log.back(), "caller resumed");
}

TEST_F(TaskTest, CompletedTasksAndAnInitWhosePrepareIsLater) {
    auto* vm = GameObject::Create("hud")->AddComponent<Vm>();
    auto now = vm->InitAsync();
    EXPECT_TRUE(now.IsCompleted());  // the default Prepare completes at once
    EXPECT_EQ(vm->steps, (std::vector<std::string>{"stored", "bound"}));
    vm->steps.clear();
    vm->later = true;
    auto later = vm->InitAsync();
    EXPECT_EQ(vm->steps, (std::vector<std::string>{"stored"}));
    Frames(2);
    EXPECT_EQ(vm->steps, (std::vector<std::string>{"stored", "bound"}));
    EXPECT_TRUE(later.IsCompleted());
    EXPECT_EQ(task::FromResult(7).Result(), 7);
    EXPECT_TRUE(task::CompletedTask().IsCompleted());
}

TEST_F(TaskTest, DelaysCountGameTimeAndRealtimeAndFrames) {
    Time::SetTimeScale(0.5f);
    std::vector<std::pair<std::string, int>> done;
    // The lambda has a name because its coroutines use the captured list after each wait, so the
    // closure must live until they end. Entries are added as waits finish, which makes their order
    // part of the test.
    auto track = [&](task::Task<void> t, std::string name) -> task::Task<void> {
        co_await t;
        done.push_back({name, Time::frameCount()});
    };
    auto a = track(task::Delay(1), "game");
    auto b = track(task::DelayRealtime(1), "real");
    auto c = track(task::NextFrame(), "frame");
    // At half speed one game second takes 120 frames, while one real second still takes 60. The
    // next-frame wait ignores both clocks.
    Frames(120);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0], (std::pair<std::string, int>{"frame", f0 + 1}));
    EXPECT_EQ(done[1], (std::pair<std::string, int>{"real", f0 + 60}));
    EXPECT_EQ(done[2], (std::pair<std::string, int>{"game", f0 + 120}));
    Time::SetTimeScale(1);
}

TEST_F(TaskTest, WaitUntilChecksNowThenEachFrame) {
    bool ready = true;
    EXPECT_TRUE(task::WaitUntil([&] { return ready; }).IsCompleted());
    ready = false;
    // The predicate reads ready by reference, so the change made below is seen at the next frame's
    // check.
    auto t = task::WaitUntil([&] { return ready; });
    Frames(3);
    EXPECT_FALSE(t.IsCompleted());
    ready = true;
    Frames(1);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, AnExceptionEndsTheTaskAndReachesTheAwaiter) {
    std::string caught;
    auto body = [&]() -> task::Task<void> {  // named: the coroutine reads the lambda's captures
        try {
            co_await Fails();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    auto outer = body();
    Frames(1);
    EXPECT_EQ(caught, "prepare failed");
    EXPECT_TRUE(outer.IsCompleted());
    // The body caught the exception, so the outer task ends normally and the fault goes no
    // further.
    EXPECT_FALSE(outer.IsFaulted());

    auto direct = Fails();
    Frames(1);
    EXPECT_TRUE(direct.IsFaulted());
    // Nobody awaited this task; the stored exception comes out when its result is asked for.
    EXPECT_THROW(direct.Result(), std::runtime_error);
}

TEST_F(TaskTest, AnUnobservedExceptionIsLogged) {
    Log::Capture capture;
    Fails();  // dropped at once; its frame ends in the next frame
    Frames(1);
    EXPECT_TRUE(capture.Contains("unobserved task exception: prepare failed"));
    Fails().Forget();
    Frames(1);
    // One entry from the dropped task and one from the forgotten task: Forget gives up the handle
    // but does not silence a failure.
    EXPECT_EQ(capture.Count(LogLevel::Exception), 2);
}

TEST_F(TaskTest, CancellationEndsTheWaitWithOperationCanceled) {
    task::CancellationTokenSource cts;
    bool cancelled = false;
    auto body = [&]() -> task::Task<void> {
        try {
            // The wait is far longer than the few frames run here, so only the cancellation can
            // end it.
            co_await task::Delay(10, cts.Token());
        } catch (const task::OperationCanceledException&) {
            cancelled = true;
        }
    };
    auto t = body();
    Frames(5);
    cts.Cancel();
    Frames(1);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(t.IsCompleted());
    Log::Capture capture;
    auto quiet = task::Delay(1, cts.Token());  // already cancelled: ends at once, never logged
    EXPECT_TRUE(quiet.IsCanceled());
    // Dropping the handle is the moment an unobserved failure could be reported; a cancelled task
    // must stay silent there.
    quiet = {};
    EXPECT_EQ(capture.Count(LogLevel::Exception), 0);
}

TEST_F(TaskTest, AStartedTaskNeverActsOnItsDestroyedComponentAfterItsWait) {
    auto* vm = GameObject::Create("creative")->AddComponent<Vm>();
    // No token is passed. The task is tied to the component because it is a coroutine method of
    // that component.
    auto t = vm->AfterWait(1);
    Frames(10);
    Object::Destroy(vm->gameObject());
    Log::Capture capture;
    // The wait would have ended 50 frames from here, so 60 frames go past the point where the
    // component would be touched.
    Frames(60);
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_EQ(capture.Count(LogLevel::Exception), 0);

    auto* kept = GameObject::Create("kept")->AddComponent<Vm>();
    // The returned handle is dropped and the task still runs to its end, as long as its component
    // lives.
    kept->AfterWait(0.5f);
    Frames(30);
    EXPECT_EQ(kept->steps, (std::vector<std::string>{"acted"}));
}

TEST_F(TaskTest, BindToGuardsALambdaCoroutine) {
    auto* vm = GameObject::Create("owner")->AddComponent<Vm>();
    bool acted = false;
    // The owner and the flag are parameters, not captures: parameters are copied into the
    // coroutine frame, while this temporary lambda is gone after the statement.
    auto t = [](Vm* owner, bool* flag) -> task::Task<void> {
        // A plain lambda has no component of its own, so it names its owner here, before the first
        // wait that could outlast it.
        co_await task::BindTo{owner};
        co_await task::Delay(0.5f);
        *flag = true;
    }(vm, &acted);
    Object::Destroy(vm->gameObject());
    Frames(40);
    EXPECT_FALSE(acted);
    EXPECT_TRUE(t.IsCanceled());
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailure) {
    auto all = task::WhenAll({task::Delay(0.5f), task::DelayFrames(10)});
    // The 10-frame wait is over by now, but the 30-frame one is not, so the combined task stays
    // open.
    Frames(10);
    EXPECT_FALSE(all.IsCompleted());
    Frames(20);
    EXPECT_TRUE(all.IsCompleted());

    auto failing = task::WhenAll({Fails(), task::Delay(0.25f)});
    // 0.25 s is 15 frames, so both parts have ended by now; Fails had already thrown in the first
    // frame.
    Frames(15);
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);

    std::vector<task::Task<int>> values{task::FromResult(1), task::FromResult(2)};
    auto both = task::WhenAll(std::move(values));
    // Both inputs were finished beforehand, so the result is there without a frame, in the order
    // of the inputs.
    EXPECT_EQ(both.Result(), (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, AnAwaitedReactiveTimerResumesOnGameTime) {
    int at = -1;
    auto body = [&]() -> task::Task<void> {
        // Turns the timer's first value into something a coroutine can wait for; one second is 60
        // frames.
        co_await task::FirstValue(rx::Timer(1));
        at = Elapsed();
    };
    auto t = body();
    Frames(60);
    EXPECT_EQ(at, 60);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, TasksStillWaitingWhenTheRuntimeEndsAreReleased) {
    auto pending = task::Delay(100);
    task::TaskCompletionSource<int> never;
    // The task is passed by value, so the waiting frame holds its own handle to a result that has
    // not come.
    auto waiting = [](task::Task<int> t) -> task::Task<void> { co_await t; }(never.GetTask());
    Frames(1);
    runtime.reset();  // frames are destroyed; nothing leaks or resumes later
    // The source still accepts a result after the runtime has ended, but the waiter's frame is
    // gone, so the waiting task never completes.
    EXPECT_TRUE(never.TrySetResult(1));
    EXPECT_FALSE(waiting.IsCompleted());
    runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
}
