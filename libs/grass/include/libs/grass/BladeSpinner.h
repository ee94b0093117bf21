#pragma once
// BladeSpinner: spins its object about a local axis at a fixed speed while enabled; a spinUpTime
// above 0 (off by default) eases it up to that speed. Disabled, it stops where it is.
#include "engine/core/Component.h"
#include "engine/core/math/Vector3.h"

namespace engine { template <class T> class TypeBuilder; }

namespace grass {

class BladeSpinner : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<BladeSpinner>& b);

    engine::Vector3 axis() const { return _axis; }
    void SetAxis(engine::Vector3 a) { _axis = a; }
    // Degrees per second.
    float speed() const { return _speed; }
    void SetSpeed(float degreesPerSecond) { _speed = degreesPerSecond; }
    float spinUpTime() const { return _spinUpTime; }
    void SetSpinUpTime(float seconds) { _spinUpTime = seconds; }
    float currentSpeed() const { return _current; }

    void OnEnable() override;
    void Update() override;

private:
    engine::Vector3 _axis{0, 1, 0};
    float _speed = 1080;
    float _spinUpTime = 0;
    float _current = 0;
};

}  // namespace grass
