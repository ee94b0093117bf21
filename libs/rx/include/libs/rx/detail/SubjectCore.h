#pragma once
// Internal to libs/rx: the observer list behind subjects, properties, the broker and frame
// streams. Safe against subscribing and disposing while it delivers; delivers without allocating.
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "libs/rx/Disposable.h"
#include "libs/rx/Observer.h"

namespace rx::detail {

void LogStreamError(std::string_view where, std::exception_ptr e);

template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    Disposable Add(ObserverPtr<T> o) {
        if (_done) {
            if (_error && o->onError) o->onError(_error);
            else if (!_error && o->onCompleted) o->onCompleted();
            return {};
        }
        uint64_t id = _nextId++;
        // An observer without a gate of its own gets an ended one: deliveries take its own call.
        if (o->direct.invoke) _hot.push_back({o->direct.invoke, o->direct.target, o->gate});
        else _hot.push_back({&InvokeFunction<T>, &o->onNext, &Ended()});
        _owned.push_back({id, std::move(o)});
        std::weak_ptr<SubjectCore> weak = this->shared_from_this();
        return Disposable::Create([weak, id] {
            if (auto core = weak.lock()) core->Remove(id);
        });
    }

    // Delivers to the observers subscribed when the call began. `guarded`: an observer that
    // throws is logged and the others still get the value.
    void Emit(const T& v, bool guarded = false) {
        if (_done) return;
        Depth depth(*this);
        if (guarded) Deliver<true>(v);
        else Deliver<false>(v);
    }

    void Complete() {
        if (_done) return;
        _done = true;
        Depth depth(*this);
        auto owned = Detach();
        for (auto& e : owned)
            if (e.id && e.observer->onCompleted) e.observer->onCompleted();
        Retire(std::move(owned));
    }

    void Error(std::exception_ptr err) {
        if (_done) return;
        _done = true;
        _error = err;
        Depth depth(*this);
        auto owned = Detach();
        for (auto& e : owned) {
            if (!e.id) continue;
            if (e.observer->onError) e.observer->onError(err);
            else LogStreamError("stream", err);
        }
        Retire(std::move(owned));
    }

    bool HasObservers() const {
        for (auto& e : _hot)
            if (e.invoke) return true;
        return false;
    }
    int ObserverCount() const {
        int n = 0;
        for (auto& e : _hot) n += e.invoke ? 1 : 0;
        return n;
    }
    bool done() const { return _done; }

private:
    // What a delivery reads, packed densely: the call to make (see Observer::direct) and the
    // gate to check first. A removed entry has no call (and an ended gate) until the list is
    // compacted.
    struct Hot {
        void (*invoke)(void*, const T&);
        void* target;
        const DisposableState* gate;
    };
    // Side by side with _hot, index for index; id 0 once removed.
    struct Owned {
        uint64_t id;
        ObserverPtr<T> observer;
    };
    struct Depth {
        explicit Depth(SubjectCore& c) : core(c) { ++core._depth; }
        ~Depth() {
            if (--core._depth > 0) return;
            if (core._dirty) {
                core.Compact();
                core._dirty = false;
            }
            core._retired.clear();
        }
        SubjectCore& core;
    };

    // Out of line: inlined into each publishing caller, the loop's state went to the stack.
    template <bool Guarded>
    [[gnu::noinline]] void Deliver(const T& v) {
        const size_t n = _hot.size();
        // Observers removed while this runs stay alive until the outermost delivery ends, so a
        // plain pointer is enough; new entries (past n) wait for the next value. The list does
        // not shrink before then (Complete and Error only end its entries), so nothing but the
        // gate is checked per entry. Four at a time: the calls are most of the cost, and fewer
        // loop branches between them let more of them run at once.
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            Step<Guarded>(i, v);
            Step<Guarded>(i + 1, v);
            Step<Guarded>(i + 2, v);
            Step<Guarded>(i + 3, v);
        }
        for (; i < n; ++i) Step<Guarded>(i, v);
    }
    template <bool Guarded>
    [[gnu::always_inline]] void Step(size_t i, const T& v) {
        const Hot& e = _hot[i];
        auto* invoke = e.invoke;
        void* target = e.target;
        const DisposableState* gate = e.gate;
        if (!gate->Plain()) [[unlikely]] {
            if (!invoke) return;
            // A gate that has ended takes the observer's own call, which disposes it.
            if (!gate->Live()) {
                Call<Guarded>(&InvokeFunction<T>, &_owned[i].observer->onNext, v);
                return;
            }
        }
        Call<Guarded>(invoke, target, v);
    }
    template <bool Guarded>
    static void Call(void (*invoke)(void*, const T&), void* target, const T& v) {
        if constexpr (Guarded) {
            try {
                invoke(target, v);
            } catch (...) {
                LogStreamError("stream subscriber", std::current_exception());
            }
        } else {
            invoke(target, v);
        }
    }
    // Takes every observer out for Complete or Error. Inside a delivery the entries stay, ended,
    // until the outermost one returns: it may still be walking them.
    std::vector<Owned> Detach() {
        auto owned = std::move(_owned);
        _owned.clear();
        if (_depth > 1) {
            for (auto& e : _hot) e = {nullptr, nullptr, &Ended()};
            _dirty = true;
        } else {
            _hot.clear();
        }
        return owned;
    }

    static const DisposableState& Ended() {
        static const DisposableState ended = [] {
            DisposableState s;
            s.disposed = true;
            return s;
        }();
        return ended;
    }
    void Remove(uint64_t id) {
        for (size_t i = 0; i < _owned.size(); ++i)
            if (_owned[i].id == id && _hot[i].invoke) {
                _hot[i] = {nullptr, nullptr, &Ended()};
                _owned[i].id = 0;
                if (_depth > 0) _dirty = true;
                else Compact();
                return;
            }
    }
    // Drops removed entries from both lists, keeping the order.
    void Compact() {
        size_t k = 0;
        for (size_t i = 0; i < _hot.size(); ++i) {
            if (!_hot[i].invoke) continue;
            if (k != i) {
                _hot[k] = _hot[i];
                _owned[k] = std::move(_owned[i]);
            }
            ++k;
        }
        _hot.resize(k);
        _owned.resize(k);
    }
    // Entries ended inside a delivery are freed once the outermost delivery returns.
    void Retire(std::vector<Owned>&& owned) {
        if (_depth > 1)
            for (auto& e : owned) _retired.push_back(std::move(e.observer));
    }

    std::vector<Hot> _hot;
    std::vector<Owned> _owned;
    std::vector<ObserverPtr<T>> _retired;
    uint64_t _nextId = 1;
    int _depth = 0;
    bool _dirty = false;
    bool _done = false;
    std::exception_ptr _error;
};

// Runs `fn` after `seconds` of game time (or unscaled time) in the frame loop; dispose to cancel.
Disposable Schedule(float seconds, bool unscaled, std::function<void()> fn);

}  // namespace rx::detail
