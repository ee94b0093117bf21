#include "game/flow/ResultPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/audio/NelAudioManager.h"
#include "game/framework/GlobalAudioPath.h"

namespace hayfield {

void ClearPopup::Reflect(engine::TypeBuilder<ClearPopup>& b) { b.Field("_nextBtn", &ClearPopup::_button); }
HF_REGISTER_COMPONENT(ClearPopup)

void GameOverPopup::Reflect(engine::TypeBuilder<GameOverPopup>& b) { b.Field("_retryBtn", &GameOverPopup::_button); }
HF_REGISTER_COMPONENT(GameOverPopup)

// Added once per start and never removed: the popup lives as long as its button.
void ResultPopup::Start() {
    if (_button) _button->onClick().AddListener([this] { OnButton(); });
}

void ResultPopup::OnButton() {
    // The effect source is kept across the reload, so the click is heard whole.
    if (NelAudioManager* audio = NelAudioManager::I()) audio->PlaySE(GlobalAudioPath::SE::COMMONBTN);
    if (engine::Scene* active = engine::SceneManager::activeScene()) engine::SceneManager::LoadScene(active->name());
    gameObject()->SetActive(false);
}

}  // namespace hayfield
