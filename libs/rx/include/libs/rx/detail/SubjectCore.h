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
        if (o->direct) _hot.push_back({o->direct, o->gate});
        else _hot.push_back({&o->onNext, &Ended()});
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
        auto hot = std::move(_hot);
        auto owned = std::move(_owned);
        _hot.clear();
        _owned.clear();
        for (size_t i = 0; i < owned.size(); ++i)
            if (hot[i].direct && owned[i].observer->onCompleted) owned[i].observer->onCompleted();
        Retire(std::move(owned));
    }

    void Error(std::exception_ptr err) {
        if (_done) return;
        _done = true;
        _error = err;
        Depth depth(*this);
        auto hot = std::move(_hot);
        auto owned = std::move(_owned);
        _hot.clear();
        _owned.clear();
        for (size_t i = 0; i < owned.size(); ++i) {
            if (!hot[i].direct) continue;
            if (owned[i].observer->onError) owned[i].observer->onError(err);
            else LogStreamError("stream", err);
        }
        Retire(std::move(owned));
    }

    bool HasObservers() const {
        for (auto& e : _hot)
            if (e.direct) return true;
        return false;
    }
    int ObserverCount() const {
        int n = 0;
        for (auto& e : _hot) n += e.direct ? 1 : 0;
        return n;
    }
    bool done() const { return _done; }

private:
    // What a delivery reads, packed densely: the call to make and the gate to check first.
    // A removed entry has no call (and an ended gate) until the list is compacted.
    struct Hot {
        const std::function<void(const T&)>* direct;  // see Observer::direct
        const DisposableState* gate;
    };
    // Side by side with _hot, index for index.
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

    template <bool Guarded>
    void Deliver(const T& v) {
        const size_t n = _hot.size();
        // Observers removed while this runs stay alive until the outermost delivery ends, so a
        // plain pointer is enough; new entries (past n) wait for the next value. Only Complete or
        // Error (which set _done) shorten the list meanwhile.
        for (size_t i = 0; i < n; ++i) {
            const Hot& e = _hot[i];
            // A live gate lets the subscriber's call run directly; otherwise a live entry takes
            // the observer's own call, where a gate that has ended disposes itself.
            const std::function<void(const T&)>* fn = e.direct;
            if (!e.gate->Live()) [[unlikely]] {
                if (!fn) continue;
                fn = &_owned[i].observer->onNext;
            }
            if (!*fn) [[unlikely]] continue;
            if constexpr (Guarded) {
                try {
                    (*fn)(v);
                } catch (...) {
                    LogStreamError("stream subscriber", std::current_exception());
                }
            } else {
                (*fn)(v);
            }
            if (_done) [[unlikely]] return;
        }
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
            if (_owned[i].id == id && _hot[i].direct) {
                _hot[i] = {nullptr, &Ended()};
                if (_depth > 0) _dirty = true;
                else Compact();
                return;
            }
    }
    // Drops removed entries from both lists, keeping the order.
    void Compact() {
        size_t k = 0;
        for (size_t i = 0; i < _hot.size(); ++i) {
            if (!_hot[i].direct) continue;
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
