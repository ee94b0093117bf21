#pragma once
// Rigidbody: makes its object and the colliders below it (down to the next Rigidbody) one body.
// Kinematic: moved by its transform; contacts and triggers see the new pose at the next fixed step.
// Dynamic: gravity, forces and contacts move it and its pose is written to the transform.
#include "engine/core/Component.h"
#include "engine/core/math/Vector3.h"

namespace engine {

template <class T>
class TypeBuilder;

namespace detail { struct BodyProxy; class PhysicsWorldImpl; }

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody final : public Component {
public:
    static void Reflect(TypeBuilder<Rigidbody>& b);

    ~Rigidbody() override;

    bool isKinematic() const { return _isKinematic; }
    // Switching to kinematic stops the body where it is; switching to dynamic starts it at rest.
    void SetIsKinematic(bool on);
    float mass() const { return _mass; }
    void SetMass(float m);
    float drag() const { return _drag; }
    void SetDrag(float d);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float d);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool on);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    Vector3 worldCenterOfMass() const;

    // Ignored while kinematic. Force and Acceleration act over the next fixed step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorldImpl;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    detail::BodyProxy* _proxy = nullptr;  // owned by the world while enabled
};

}  // namespace engine
