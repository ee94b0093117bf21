#pragma once
// The physics of one board mover as the game builds it: a kinematic body with a solid box, and
// two trigger children (the goal detector's sphere, the piece detector's box). The physics
// benchmarks and their peer comparison drive many of these over a field of triggers.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace hfbench {

inline engine::Transform* MakeMoverRig(engine::Vector3 at) {
    auto* m = engine::GameObject::Create("mover");
    m->transform()->SetPosition(at);
    m->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    m->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.5f, 0.8f});
    auto* goal = engine::GameObject::Create("goalDetector");
    goal->transform()->SetParent(m->transform(), false);
    goal->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* pieces = engine::GameObject::Create("pieceDetector");
    pieces->transform()->SetParent(m->transform(), false);
    auto* pd = pieces->AddComponent<engine::BoxCollider>();
    pd->SetIsTrigger(true);
    pd->SetSize({0.6f, 0.4f, 0.6f});
    return m->transform();
}

}  // namespace hfbench
