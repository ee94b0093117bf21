#pragma once
// NelPopupManager: shows the result popups, kept across scene loads. The popups stand under the
// manager's own object, so they survive a reload with it; without popups set in the scene it
// builds the standard pair (panel, title, one button) in the HUD's style.
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class ClearPopup;
class GameOverPopup;

class NelPopupManager : public NelSingletonComponent<NelPopupManager> {
public:
    static void Reflect(engine::TypeBuilder<NelPopupManager>& b);
    void Awake() override;
    void OnDestroy() override;

    // Activates the popup's object; a popup that is missing or destroyed is logged and skipped.
    void ShowClearPopup();
    void ShowGameOverPopup();

    ClearPopup* clearPopup() const { return _clearPopup.get(); }
    GameOverPopup* gameOverPopup() const { return _gameOverPopup.get(); }

private:
    void BuildPopups();
    engine::Ref<ClearPopup> _clearPopup;
    engine::Ref<GameOverPopup> _gameOverPopup;
    std::vector<int> _devActions;
};

}  // namespace hayfield
