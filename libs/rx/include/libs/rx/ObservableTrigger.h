#pragma once
// ObservableTrigger: a component that turns its object's trigger enter / exit events into
// streams. OnTriggerEnterAsObservable(component) finds or adds it on the component's object.
#include "engine/core/Component.h"
#include "libs/rx/Subject.h"

namespace rx {

class ObservableTrigger final : public engine::Component {
public:
    Observable<engine::Collider*> OnTriggerEnterStream() const { return _enter.AsObservable(); }
    Observable<engine::Collider*> OnTriggerExitStream() const { return _exit.AsObservable(); }

    void OnTriggerEnter(engine::Collider* other) override { _enter.OnNext(other); }
    void OnTriggerExit(engine::Collider* other) override { _exit.OnNext(other); }
    void OnDestroy() override;

private:
    Subject<engine::Collider*> _enter, _exit;
};

// Trigger events of the object `c` sits on; the stream ends when that object is destroyed.
Observable<engine::Collider*> OnTriggerEnterAsObservable(engine::Component* c);
Observable<engine::Collider*> OnTriggerExitAsObservable(engine::Component* c);

}  // namespace rx
