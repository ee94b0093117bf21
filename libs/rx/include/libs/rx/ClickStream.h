#pragma once
// Click streams of UI buttons: any object whose onClick() has AddListener / RemoveListener.
// Header-only so the stream library needs no UI module; the listener goes when the
// subscription ends (or the button is destroyed).
#include <concepts>
#include <functional>

#include "engine/core/Ref.h"
#include "libs/rx/Observable.h"

namespace rx {

template <class B>
concept Clickable = std::derived_from<B, engine::Object> && requires(B& b, std::function<void()> fn, int id) {
    { b.onClick().AddListener(fn) } -> std::convertible_to<int>;
    b.onClick().RemoveListener(id);
};

template <Clickable B>
Observable<Unit> OnClickAsObservable(B* button) {
    engine::Ref<B> ref(button);
    return Observable<Unit>([ref](ObserverPtr<Unit> o) -> Disposable {
        B* b = ref.get();
        if (!b) return {};
        int id = b->onClick().AddListener([o] {
            if (o->onNext) o->onNext(Unit{});
        });
        return Disposable::Create([ref, id] {
            if (B* live = ref.get()) live->onClick().RemoveListener(id);
        });
    });
}

}  // namespace rx
