#pragma once
// VirtualCamera: a shot the CameraBrain can show. Its pose is its transform's, or follows a
// target (at followOffset, world space) and/or aims at a look-at target. The live camera is the
// enabled one on an active object with the highest priority; a tie goes to the one enabled last.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "libs/vcam/CameraState.h"

namespace engine { template <class T> class TypeBuilder; class Transform; }

namespace vcam {

class VirtualCamera : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<VirtualCamera>& b);

    int priority() const { return _priority; }
    void SetPriority(int p) { _priority = p; }
    const LensSettings& lens() const { return _lens; }
    void SetLens(const LensSettings& lens) { _lens = lens; }
    float fieldOfView() const { return _lens.fieldOfView; }
    void SetFieldOfView(float degrees) { _lens.fieldOfView = degrees; }
    engine::Transform* follow() const { return _follow.get(); }
    void SetFollow(engine::Transform* t) { _follow = t; }
    engine::Transform* lookAt() const { return _lookAt.get(); }
    void SetLookAt(engine::Transform* t) { _lookAt = t; }
    engine::Vector3 followOffset() const { return _followOffset; }
    void SetFollowOffset(engine::Vector3 o) { _followOffset = o; }

    // The pose and lens this camera would show now.
    CameraState State() const;
    // Shown (or being blended to) by a brain.
    bool IsLive() const;
    // Order of the latest enabling; later wins ties.
    uint64_t activationOrder() const { return _activation; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int _priority = 10;
    LensSettings _lens;
    engine::Ref<engine::Transform> _follow, _lookAt;
    engine::Vector3 _followOffset{0, 0, 0};
    uint64_t _activation = 0;
};

}  // namespace vcam
