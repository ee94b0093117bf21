#pragma once
// InGameSceneVM: the in-game HUD. Shows "LEVEL {0}" for the stored level number; the restart button
// and key R restart. In developer mode only, the clear button counts the level as cleared and the
// reset button (and key A) sets it back to 1. Every one of them reloads the scene, and the new HUD
// shows the new number.
#include <string>

#include "engine/core/Ref.h"
#include "game/flow/InGameSceneModel.h"
#include "game/framework/VM.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
class Button;
class Scene;
}  // namespace engine

namespace hayfield {

class InGameSceneVM : public VM<InGameSceneModel> {
public:
    static constexpr const char* LEVEL_FORMAT = "LEVEL {0}";
    // Canvas units between the top of the safe area and the HUD's top elements: the safe area's
    // top may reach 41 pixels into a notch, and that is 82 units on the smallest (half-scale) screen.
    static constexpr float HUD_TOP_PADDING = 96;
    static void Reflect(engine::TypeBuilder<InGameSceneVM>& b);

    // The label and the buttons this HUD drives.
    void SetViews(engine::Text* stageLevel, engine::Button* clearBtn, engine::Button* resetBtn,
                  engine::Button* restartBtn = nullptr);
    engine::Text* stageLevel() const { return _stageLevel.get(); }
    engine::Button* clearBtn() const { return _clearBtn.get(); }
    engine::Button* resetBtn() const { return _resetBtn.get(); }
    engine::Button* restartBtn() const { return _restartBtn.get(); }

    void Init(std::shared_ptr<InGameSceneModel> prop) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void SetEvent() override;

private:
    void ClearGame();
    void ResetStageLevel();
    void KeyConfig();
    void Reload();

    engine::Ref<engine::Text> _stageLevel;
    engine::Ref<engine::Button> _clearBtn;
    engine::Ref<engine::Button> _resetBtn;
    engine::Ref<engine::Button> _restartBtn;
    int _clearListener = 0, _resetListener = 0, _restartListener = 0;
    bool _keysLive = false;
};

// Builds the HUD canvas (the restart button, level label and settings button at the top of the
// safe area, the two developer buttons at the bottom) into `scene` and returns its view-model; it
// starts with the scene.
InGameSceneVM* BuildInGameHud(engine::Scene& scene);

// Builds an overlay canvas above the HUD ("ErrorCanvas") with a centred rounded panel
// ("ErrorPanel") that shows `message` wrapped in its label ("ErrorText"), and returns the label.
// Nothing of it takes pointer presses, so the board and the HUD behind it stay usable.
engine::Text* BuildErrorBanner(engine::Scene& scene, const std::string& message);

}  // namespace hayfield
