/*
 * Carries a task from its coroutine's end to the coroutines waiting on it, and cleans up frames
 * that will not run again. The outcome lands in a StateBase; Finish then wakes the waiting
 * promises through ResumeGuarded, which destroys a frame instead of resuming it when its bound
 * owner is gone. Each promise adds itself to its runtime's FrameList and takes itself out on
 * destruction, so that list names the frames left to destroy when the runtime ends.
 */
#include "libs/task/detail/TaskCore.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace task::detail {

namespace {

// Walks a copy, because each destroy() runs ~PromiseBase, which swaps and pops entries of the live
// list.
void DestroyFrames(const std::shared_ptr<std::vector<PromiseBase*>>& list) {
    auto frames = *list;
    for (PromiseBase* p : frames) {
        auto& live = *list;
        if (std::find(live.begin(), live.end(), p) == live.end()) continue;  // went with an earlier frame
        p->self.destroy();
    }
}

// The live task frames of one runtime; its end destroys only its own suspended tasks.
struct FrameList {
    std::shared_ptr<std::vector<PromiseBase*>> frames = std::make_shared<std::vector<PromiseBase*>>();
    ~FrameList() { DestroyFrames(frames); }
};

std::string Describe(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
    }
    return "unknown exception";
}

}  // namespace

StateBase::~StateBase() {
    if (error && !observed && !cancelled) engine::Log::Exception(fmt::format("unobserved task exception: {}", Describe(error)));
}

void StateBase::Finish() {
    if (done) return;
    // Set before anything is resumed, so a coroutine that awaits this task again passes straight
    // through instead of queueing.
    done = true;
    auto ws = std::move(waiters);
    waiters.clear();
    auto cbs = std::move(callbacks);
    callbacks.clear();
    for (auto* w : ws) w->ResumeGuarded();
    for (auto& cb : cbs) {
        try {
            cb();
        } catch (const std::exception& ex) {
            engine::Log::Exception(fmt::format("task continuation: {}", ex.what()));
        }
    }
}

void StateBase::Fail(std::exception_ptr e) {
    StoreException(*this, e);
    Finish();
}

void StateBase::RethrowIfFailed() {
    observed = true;
    if (error) std::rethrow_exception(error);
}

void StoreException(StateBase& st, std::exception_ptr e) {
    st.error = e;
    // The type behind an exception_ptr can only be told by rethrowing it; a cancellation also sets
    // the flag that keeps it out of the log.
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceledException&) {
        st.cancelled = true;
    } catch (...) {
    }
}

void LogForgotten(StateBase& st) {
    if (st.error && !st.cancelled) engine::Log::Exception(fmt::format("task: {}", Describe(st.error)));
}

PromiseBase::PromiseBase() : frames(engine::Runtime::Get().Service<FrameList>().frames) { frames.lock()->push_back(this); }

PromiseBase::~PromiseBase() {
    // A frame destroyed while it waits must leave the list, or Finish would resume a dead
    // coroutine.
    if (waitingOn) std::erase(waitingOn->waiters, this);
    auto list = frames.lock();
    if (!list) return;
    auto& f = *list;
    if (auto it = std::find(f.begin(), f.end(), this); it != f.end()) {
        *it = f.back();
        f.pop_back();
    }
}

void PromiseBase::Bind(engine::Object* o) {
    owner = o;
    hasOwner = true;
}

bool PromiseBase::OwnerGone() const {
    if (!hasOwner) return false;
    engine::Object* o = owner.get();
    return !o || o->IsDestroying();
}

void PromiseBase::ResumeGuarded() {
    // Cleared before resuming, since the coroutine may await another task at once and set it anew.
    waitingOn.reset();
    if (!OwnerGone()) {
        self.resume();
        return;
    }
    // The owner is gone: the rest of the coroutine must not run. Its task ends cancelled.
    std::shared_ptr<StateBase> st = keep;
    // This frees the promise itself, keep included, so from here on only the local st may be used.
    self.destroy();
    if (st && !st->done) {
        StoreException(*st, std::make_exception_ptr(OperationCanceledException("the task's owner was destroyed")));
        st->Finish();
    }
}

void DestroySuspendedFrames() {
    if (auto* list = engine::Runtime::Get().FindService<FrameList>()) DestroyFrames(list->frames);
}

}  // namespace task::detail
