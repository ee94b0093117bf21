#pragma once
// Billboard: keeps its object turned the way the main camera (as of Start) is turned, plus a
// fixed turn of _angle degrees about the object's own vertical axis, so a flat sign shows its
// face to the viewer. With the default 180 the object's local +z points back at the camera.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"

namespace engine {
template <class T> class TypeBuilder;
class Transform;
}  // namespace engine

namespace hayfield {

class Billboard final : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Billboard>& b);
    ~Billboard() override;

    float angle() const { return _angle; }
    // Read at Start; a later change has no effect.
    void SetAngle(float degrees) { _angle = degrees; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Turns the object now (also run every frame once the camera has its final pose).
    void Apply();

private:
    float _angle = 180;
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::Transform> _cameraTransform;
    engine::Quaternion _rotation = engine::Quaternion::identity();
    bool _started = false;
    int _hook = 0;
};

}  // namespace hayfield
