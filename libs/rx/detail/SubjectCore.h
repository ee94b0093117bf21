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
        _entries.push_back({id, std::move(o)});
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
        const size_t n = _entries.size();
        for (size_t i = 0; i < n; ++i) {
            ObserverPtr<T> keep = _entries[i].observer;  // it may be disposed while it runs
            if (!keep || !keep->onNext) continue;
            if (!guarded) {
                keep->onNext(v);
                continue;
            }
            try {
                keep->onNext(v);
            } catch (...) {
                LogStreamError("stream subscriber", std::current_exception());
            }
        }
    }

    void Complete() {
        if (_done) return;
        _done = true;
        Depth depth(*this);
        auto entries = std::move(_entries);
        _entries.clear();
        for (auto& e : entries)
            if (e.observer && e.observer->onCompleted) e.observer->onCompleted();
    }

    void Error(std::exception_ptr err) {
        if (_done) return;
        _done = true;
        _error = err;
        Depth depth(*this);
        auto entries = std::move(_entries);
        _entries.clear();
        for (auto& e : entries) {
            if (!e.observer) continue;
            if (e.observer->onError) e.observer->onError(err);
            else LogStreamError("stream", err);
        }
    }

    bool HasObservers() const {
        for (auto& e : _entries)
            if (e.observer) return true;
        return false;
    }
    int ObserverCount() const {
        int n = 0;
        for (auto& e : _entries) n += e.observer ? 1 : 0;
        return n;
    }
    bool done() const { return _done; }

private:
    struct Entry {
        uint64_t id;
        ObserverPtr<T> observer;
    };
    struct Depth {
        explicit Depth(SubjectCore& c) : core(c) { ++core._depth; }
        ~Depth() {
            if (--core._depth == 0 && core._dirty) {
                std::erase_if(core._entries, [](const Entry& e) { return !e.observer; });
                core._dirty = false;
            }
        }
        SubjectCore& core;
    };
    void Remove(uint64_t id) {
        for (auto& e : _entries)
            if (e.id == id) {
                e.observer.reset();
                if (_depth > 0) _dirty = true;
                else std::erase_if(_entries, [](const Entry& x) { return !x.observer; });
                return;
            }
    }

    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    int _depth = 0;
    bool _dirty = false;
    bool _done = false;
    std::exception_ptr _error;
};

// Runs `fn` after `seconds` of game time (or unscaled time) in the frame loop; dispose to cancel.
Disposable Schedule(float seconds, bool unscaled, std::function<void()> fn);

}  // namespace rx::detail
