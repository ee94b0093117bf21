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
        _entries.push_back({id, std::move(o), true});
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
        // Observers removed while this runs stay alive until the outermost delivery ends, so a
        // plain pointer is enough; new entries (past n) wait for the next value.
        for (size_t i = 0; i < n && i < _entries.size(); ++i) {
            if (!_entries[i].live) continue;
            Observer<T>* o = _entries[i].observer.get();
            if (!o->onNext) continue;
            if (!guarded) {
                o->onNext(v);
                continue;
            }
            try {
                o->onNext(v);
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
            if (e.live && e.observer->onCompleted) e.observer->onCompleted();
        Retire(std::move(entries));
    }

    void Error(std::exception_ptr err) {
        if (_done) return;
        _done = true;
        _error = err;
        Depth depth(*this);
        auto entries = std::move(_entries);
        _entries.clear();
        for (auto& e : entries) {
            if (!e.live) continue;
            if (e.observer->onError) e.observer->onError(err);
            else LogStreamError("stream", err);
        }
        Retire(std::move(entries));
    }

    bool HasObservers() const {
        for (auto& e : _entries)
            if (e.live) return true;
        return false;
    }
    int ObserverCount() const {
        int n = 0;
        for (auto& e : _entries) n += e.live ? 1 : 0;
        return n;
    }
    bool done() const { return _done; }

private:
    struct Entry {
        uint64_t id;
        ObserverPtr<T> observer;
        bool live = true;
    };
    struct Depth {
        explicit Depth(SubjectCore& c) : core(c) { ++core._depth; }
        ~Depth() {
            if (--core._depth > 0) return;
            if (core._dirty) {
                std::erase_if(core._entries, [](const Entry& e) { return !e.live; });
                core._dirty = false;
            }
            core._retired.clear();
        }
        SubjectCore& core;
    };
    void Remove(uint64_t id) {
        for (auto& e : _entries)
            if (e.id == id && e.live) {
                e.live = false;
                if (_depth > 0) _dirty = true;
                else std::erase_if(_entries, [](const Entry& x) { return !x.live; });
                return;
            }
    }
    // Entries ended inside a delivery are freed once the outermost delivery returns.
    void Retire(std::vector<Entry>&& entries) {
        if (_depth > 1)
            for (auto& e : entries) _retired.push_back(std::move(e.observer));
    }

    std::vector<Entry> _entries;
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
