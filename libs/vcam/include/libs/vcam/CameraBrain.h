#pragma once
// CameraBrain: sits on the object of a real Camera and, each frame after the late update, shows
// the live VirtualCamera: its pose on this object, its lens on the Camera. When the live camera
// changes the view blends there from wherever it was.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "libs/vcam/CameraState.h"
#include "libs/vcam/VirtualCamera.h"

namespace vcam {

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear };

class CameraBrain : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CameraBrain>& b);

    BlendStyle blendStyle() const { return _blendStyle; }
    float blendTime() const { return _blendTime; }
    void SetDefaultBlend(BlendStyle style, float seconds) { _blendStyle = style; _blendTime = seconds; }
    bool ignoreTimeScale() const { return _ignoreTimeScale; }
    void SetIgnoreTimeScale(bool on) { _ignoreTimeScale = on; }

    // The camera being shown or blended to; nullptr when none is live.
    VirtualCamera* ActiveVirtualCamera() const { return _live.get(); }
    bool IsBlending() const { return _blending; }
    // What was last applied.
    const CameraState& outputState() const { return _output; }
    // Chooses the live camera and applies it; the frame hook calls it with the frame step.
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyOutput();

    BlendStyle _blendStyle = BlendStyle::EaseInOut;
    float _blendTime = 0.5f;
    bool _ignoreTimeScale = false;

    engine::Ref<VirtualCamera> _live;
    CameraState _output, _blendFrom;
    bool _blending = false, _hasOutput = false;
    float _blendElapsed = 0;
    int _hook = 0;
};

}  // namespace vcam
