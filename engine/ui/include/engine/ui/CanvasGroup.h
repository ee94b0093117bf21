#pragma once
// CanvasGroup: fades and gates a UI subtree. Alpha multiplies into every graphic below (and into
// nested groups); a group that is not interactable disables the controls below, and one that does
// not block raycasts lets presses through to whatever lies behind.
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

class CanvasGroup final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& b);  // scene fields
    float alpha() const { return _alpha; }
    void SetAlpha(float a);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    // Ignore the settings of groups above this one.
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
