#pragma once
// NelCreativeManager: the touch marker for filming. While the primary button is held the touch
// point (with the chosen marker image under it: a hand or a pencil) sits at the pointer on its
// canvas and hides when the button goes up. R reloads the active scene. Kept across scene loads.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class NelCreativeManager : public NelSingletonComponent<NelCreativeManager> {
public:
    enum class TouchUI { None = 0, Hand = 1, GreenPencil = 2, YellowPencil = 3 };

    static void Reflect(engine::TypeBuilder<NelCreativeManager>& b);
    void Start() override;
    void Update() override;

    TouchUI touchUI() const { return _touchUI; }
    engine::RectTransform* touchPoint() const { return _touchPoint.get(); }
    // The marker object a TouchUI value names, or nullptr for None.
    engine::GameObject* Marker(TouchUI which) const;

private:
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::GameObject> _hand, _greenPencil, _yellowPencil;
    TouchUI _touchUI = TouchUI::Hand;
    engine::Ref<engine::RectTransform> _touchPoint;
};

}  // namespace hayfield
