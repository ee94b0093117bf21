#pragma once
// Ready-made streams: per-frame and late-frame ticks, one-shot and repeating timers on game time,
// and a few simple sources.
#include <vector>

#include "libs/rx/Observable.h"

namespace rx {

// Every frame after the Update calls (value: the frame count).
Observable<long> EveryUpdate();
// Every frame after the LateUpdate calls.
Observable<long> EveryLateUpdate();
// One value (0) after `seconds` of game time (unscaled: of real frame time), then completion.
Observable<long> Timer(float seconds, bool unscaled = false);
// 0, 1, 2 ... every `seconds`.
Observable<long> Interval(float seconds, bool unscaled = false);

template <class T>
Observable<T> Return(T value) {
    return Observable<T>([value](ObserverPtr<T> o) {
        if (o->onNext) o->onNext(value);
        if (o->onCompleted) o->onCompleted();
        return Disposable{};
    });
}

template <class T>
Observable<T> Empty() {
    return Observable<T>([](ObserverPtr<T> o) {
        if (o->onCompleted) o->onCompleted();
        return Disposable{};
    });
}

template <class T>
Observable<T> Never() {
    return Observable<T>();
}

template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
    if (sources.empty()) return Empty<T>();
    Observable<T> r = sources[0];
    for (size_t i = 1; i < sources.size(); ++i) r = r.Merge(sources[i]);
    return r;
}

}  // namespace rx
