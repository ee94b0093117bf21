#pragma once
// GoalDetector: a mover's trigger that reports every goal entering it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "game/board/Goal.h"
#include "libs/rx/Subject.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class GoalDetector : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<GoalDetector>& b);
    // Wires the trigger events; called once by the mover's Init.
    void SetEvent();
    void Init() { SetEvent(); }
    rx::Observable<Goal*> OnGoalDetected() { return _onGoalDetected.AsObservable(); }
    engine::Collider* collider() const { return _collider.get(); }
    void SetCollider(engine::Collider* c) { _collider = c; }

    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Ref<engine::Collider> _collider;
    rx::Subject<Goal*> _onGoalDetected;
    bool _wired = false;
};

}  // namespace hayfield
