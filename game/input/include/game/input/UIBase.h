#pragma once
// UIBase: the UI gate. On the UI element it sits on it notes primary presses that landed there
// (a press that a button drawn above takes first never reaches it), so gated reads only see those.
// One instance, kept across scene loads. Frame flags clear in the late phase, after every reader
// of the frame has run.
#include "engine/input/EventSystem.h"
#include "engine/ui/UIEvent.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class UIBase : public NelSingletonComponent<UIBase>, public engine::IPointerDownHandler,
               public engine::IPointerUpHandler {
public:
    static void Reflect(engine::TypeBuilder<UIBase>& b);

    // Raised after a primary press / release on the element.
    engine::UIEvent& OnPointerDownEvent() { return _onPointerDownEvent; }
    engine::UIEvent& OnPointerUpEvent() { return _onPointerUpEvent; }

    // The engine's button 0 reads, passed through only for a press on the element.
    bool GetMouseButton() const;
    bool GetMouseButtonDown() const;
    bool GetMouseButtonUp() const;

    bool isPointerDown() const { return _isPointerDown; }
    bool isPointerDownFrame() const { return _isPointerDownFrame; }
    bool isPointerUpFrame() const { return _isPointerUpFrame; }

    void Awake() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

private:
    engine::UIEvent _onPointerDownEvent;
    engine::UIEvent _onPointerUpEvent;
    bool _isPointerDown = false;
    bool _isPointerDownFrame = false;
    bool _isPointerUpFrame = false;
};

}  // namespace hayfield
