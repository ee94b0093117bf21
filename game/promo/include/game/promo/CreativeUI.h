#pragma once
// CreativeUI: the filmed cursor. It follows the pointer, shrinks to 0.8 while the screen is
// pressed and springs back on release, and fades out and in with a key (Space).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class CreativeUI : public engine::Component {
public:
    static constexpr float HOLD_SCALE = 0.8f;

    static void Reflect(engine::TypeBuilder<CreativeUI>& b);
    void Awake() override;

    bool isCursorVisible() const { return _isCursorVisible; }

private:
    void PlayHoldAnimation();
    void PlayReleaseAnimation();
    void SwitchVisibility();
    void MoveCursor();

    engine::Ref<engine::RectTransform> _cursor;
    engine::Ref<engine::CanvasGroup> _cursorCanvasGroup;
    float _cursorVisibilityDuration = 0.25f;
    float _holdAnimationDuration = 0.25f;
    bool _isCursorVisible = true;
    engine::KeyCode _cursorVisibilitySwitchKey = engine::KeyCode::Space;
};

}  // namespace hayfield
