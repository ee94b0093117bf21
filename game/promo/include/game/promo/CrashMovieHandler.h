#pragma once
// CrashMovieHandler: stages the collision shots. Every move zooms the crash camera from its
// authored field of view to _zoomFOV after a delay; a revert stops the zoom and puts the authored
// field of view back at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "libs/tween/Ease.h"
#include "libs/tween/Tween.h"
#include "libs/vcam/VirtualCamera.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class CrashMovieHandler : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CrashMovieHandler>& b);
    void Awake() override;

    float defaultFOV() const { return _defaultFOV; }
    const tween::Tween& zoomTween() const { return _zoomTween; }

private:
    void PlayZoom();
    void ResetZoom();

    engine::Ref<vcam::VirtualCamera> _crashCamera;
    float _zoomFOV = 20.0f;
    float _zoomDuration = 1.0f;
    float _zoomDelay = 1.0f;
    tween::Ease _zoomEase = tween::Ease::Linear;
    float _defaultFOV = 0;
    tween::Tween _zoomTween;
};

}  // namespace hayfield
