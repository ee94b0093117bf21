#pragma once
// SceneSetup: the in-game scene's fixed furniture that scene files do not spell out — the main
// camera with its brain, pointer raycaster and hover outline, the sun, the clear confetti and the HUD.
#include "engine/core/Component.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class SceneSetup : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SceneSetup>& b);
    void Awake() override;

private:
    bool _hud = true;
};

}  // namespace hayfield
