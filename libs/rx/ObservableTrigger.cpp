/*
 * Offers a game object's trigger events as streams, through one ObservableTrigger that callers
 * share and that is added on first use. A null component, or one without a game object, gives a
 * default Observable.
 */
#include "libs/rx/ObservableTrigger.h"

#include "engine/core/GameObject.h"

namespace rx {

namespace {
ObservableTrigger* TriggerOf(engine::Component* c) {
    if (!c || !c->gameObject()) return nullptr;
    engine::GameObject* go = c->gameObject();
    if (auto* t = go->GetComponent<ObservableTrigger>()) return t;
    return go->AddComponent<ObservableTrigger>();
}
}  // namespace

void ObservableTrigger::OnDestroy() {
    // Completes both streams, so subscribers learn that no more events will come.
    _enter.OnCompleted();
    _exit.OnCompleted();
}

Observable<engine::Collider*> OnTriggerEnterAsObservable(engine::Component* c) {
    ObservableTrigger* t = TriggerOf(c);
    return t ? t->OnTriggerEnterStream() : Observable<engine::Collider*>();
}

Observable<engine::Collider*> OnTriggerExitAsObservable(engine::Component* c) {
    ObservableTrigger* t = TriggerOf(c);
    return t ? t->OnTriggerExitStream() : Observable<engine::Collider*>();
}

}  // namespace rx
