#pragma once
// The two result popups: the clear popup's next button and the game-over popup's retry button
// each reload the in-game scene and hide their popup. The reload is asked for first; the scene
// changes at the end of the frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace hayfield {

class ResultPopup : public engine::Component {
public:
    void Start() override;

protected:
    engine::Ref<engine::Button> _button;

private:
    void OnButton();
};

class ClearPopup : public ResultPopup {
public:
    static void Reflect(engine::TypeBuilder<ClearPopup>& b);
    void SetNextButton(engine::Button* b) { _button = b; }
    engine::Button* nextBtn() const { return _button.get(); }
};

class GameOverPopup : public ResultPopup {
public:
    static void Reflect(engine::TypeBuilder<GameOverPopup>& b);
    void SetRetryButton(engine::Button* b) { _button = b; }
    engine::Button* retryBtn() const { return _button.get(); }
};

}  // namespace hayfield
