/*
 * Turns its object about a local axis, optionally gathering speed first. OnEnable sets the
 * starting speed, so each enabling repeats the spin-up, and Update moves towards full speed and
 * applies the frame's rotation.
 */
#include "libs/grass/BladeSpinner.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace grass {

void BladeSpinner::Reflect(engine::TypeBuilder<BladeSpinner>& b) {
    b.Field("_axis", &BladeSpinner::_axis).Field("_speed", &BladeSpinner::_speed, 1080.0f).Field("_spinUpTime", &BladeSpinner::_spinUpTime, 0.0f);
}

void BladeSpinner::OnEnable() { _current = _spinUpTime > 0 ? 0.0f : _speed; }

void BladeSpinner::Update() {
    float dt = engine::Time::deltaTime();
    if (_spinUpTime > 0)
        _current = engine::Mathf::MoveTowards(_current, _speed, std::fabs(_speed) / _spinUpTime * dt);
    else
        _current = _speed;
    // A near-zero axis has no direction to normalise.
    if (_axis.sqrMagnitude() < 1e-12f || _current == 0) return;
    engine::Transform* t = transform();
    t->SetLocalRotation((t->localRotation() * engine::Quaternion::AngleAxis(_current * dt, _axis.normalized())).normalized());
}

HF_REGISTER_COMPONENT(BladeSpinner)

}  // namespace grass
