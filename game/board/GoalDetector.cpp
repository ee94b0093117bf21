#include "GoalDetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace hayfield {

void GoalDetector::Reflect(engine::TypeBuilder<GoalDetector>& b) { b.Field("_collider", &GoalDetector::_collider); }

void GoalDetector::SetEvent() { _wired = true; }

void GoalDetector::OnTriggerEnter(engine::Collider* other) {
    if (!_wired || !other) return;
    // Only the goal on the other collider's own object counts, not one on its parents.
    if (Goal* goal = other->gameObject()->GetComponent<Goal>()) _onGoalDetected.OnNext(goal);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::GoalDetector)
