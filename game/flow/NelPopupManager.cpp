/*
 * Holds the clear and game-over popups and shows them on request. Awake settles the singleton,
 * builds both popups if neither was assigned, and in developer mode adds two actions that show
 * them. The popups are built hidden, and showing one only switches its object on; the popup's own
 * button handler switches it off again. OnDestroy takes the developer actions back from the
 * service that holds them.
 */
#include "game/flow/NelPopupManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "HudStyle.h"
#include "game/flow/ResultPopups.h"
#include "game/framework/DevActions.h"

namespace hayfield {

using engine::GameObject;

void NelPopupManager::Reflect(engine::TypeBuilder<NelPopupManager>& b) {
    b.Field("IsDontDestroy", &NelPopupManager::IsDontDestroy, true)
        .Field("_clearPopup", &NelPopupManager::_clearPopup)
        .Field("_gameOverPopup", &NelPopupManager::_gameOverPopup);
}
HF_REGISTER_COMPONENT(NelPopupManager)

namespace {

// Keeps bare pointers to its texts, so they must last through the BuildPopup call; string literals
// do.
struct PopupLook {
    const char* name;
    const char* title;
    const char* subtitle;
    const char* button;
    engine::Color buttonFace;
    engine::Color titleOutline;
};

// A hidden popup: a dim veil over the screen (presses stay off the board) and a centred panel
// with a title, a line and one button.
GameObject* BuildPopup(engine::Scene& scene, GameObject* parent, const PopupLook& look, engine::Button*& button) {
    // The veil is returned still active. The caller adds the popup component, gives it the button
    // handed back through the last parameter, and then hides the veil.
    GameObject* veil = UiObject(look.name, scene, parent);
    Stretch(veil);
    veil->AddComponent<engine::Image>()->SetColor(engine::Color(0.05f, 0.08f, 0.15f, 0.6f));
    GameObject* panelGo = UiObject("Panel", scene, veil);
    Place(panelGo, {0.5f, 0.5f}, {0, 0}, {860, 640});
    auto* panel = panelGo->AddComponent<engine::Image>();
    panel->SetStyle(engine::Image::PanelStyle());
    panel->SetColor(engine::Color::Hex(0xFFF6E0));
    GameObject* titleGo = UiObject("Title", scene, panelGo);
    Place(titleGo, {0.5f, 1}, {0, -70}, {760, 170});
    TitleText(titleGo, look.title, 124, look.titleOutline);
    GameObject* lineGo = UiObject("Line", scene, panelGo);
    Place(lineGo, {0.5f, 1}, {0, -262}, {720, 90});
    auto* line = lineGo->AddComponent<engine::Text>();
    line->SetText(look.subtitle);
    line->SetFontSize(56);
    line->SetBestFit(true, 24);
    line->SetColor(engine::Color::Hex(0x2b3a67));
    line->SetRaycastTarget(false);
    // Place takes a size as well, so 460 by 140 appears in both calls and has to be changed in
    // both.
    button = HudButton("Button", look.button, look.buttonFace, {460, 140}, 72, scene, panelGo);
    Place(button->gameObject(), {0.5f, 0}, {0, 64}, {460, 140});
    return veil;
}

}  // namespace

void NelPopupManager::Awake() {
    // The base goes first, because IsDuplicate is asked right after it. A duplicate stops there,
    // without popups or developer actions of its own.
    NelSingletonComponent::Awake();
    if (IsDuplicate()) return;
    // Builds only when both are empty. If just one was assigned, the other stays empty and its
    // Show method logs a warning.
    if (!_clearPopup && !_gameOverPopup) BuildPopups();

    auto& rt = engine::Runtime::Get();
    if (!rt.options().developerMode) return;
    // The actions capture a Ref and not this, because the service may run them after the manager
    // is destroyed; the Ref then reads empty and the action says so.
    engine::Ref<NelPopupManager> self(this);
    auto& actions = rt.Service<DevActions>();
    _devActions.push_back(actions.Add("Popups", "Show clear", [self] {
        if (!self) return std::string("no popup manager");
        self->ShowClearPopup();
        return std::string("clear popup shown");
    }));
    _devActions.push_back(actions.Add("Popups", "Show game over", [self] {
        if (!self) return std::string("no popup manager");
        self->ShowGameOverPopup();
        return std::string("game-over popup shown");
    }));
}

void NelPopupManager::BuildPopups() {
    // The popups are made in the manager's scene and under its own object, so they share its
    // lifetime.
    engine::Scene& scene = *gameObject()->scene();
    // Above the HUD (10) and its error banner (20).
    GameObject* canvas = HudCanvas("PopupCanvas", scene, gameObject(), 30);
    GameObject* safe = SafeAreaChild(scene, canvas);

    engine::Button* next = nullptr;
    GameObject* clear = BuildPopup(scene, safe,
                                   {"ClearPopup", "CLEAR!", "Well done, the field is mown.", "NEXT",
                                    engine::Color(0.30f, 0.78f, 0.40f, 1), engine::Color::Hex(0x2b3a67)},
                                   next);
    auto* clearPopup = clear->AddComponent<ClearPopup>();
    // Must be set before the popup first starts: ResultPopup::Start adds its listener there and
    // skips an empty button.
    clearPopup->SetNextButton(next);
    clear->SetActive(false);
    _clearPopup = clearPopup;

    engine::Button* retry = nullptr;
    GameObject* over = BuildPopup(scene, safe,
                                  {"GameOverPopup", "GAME OVER", "The hay got away this time.", "RETRY",
                                   engine::Color(0.95f, 0.55f, 0.25f, 1), engine::Color::Hex(0x5a1a1a)},
                                  retry);
    auto* overPopup = over->AddComponent<GameOverPopup>();
    overPopup->SetRetryButton(retry);
    over->SetActive(false);
    _gameOverPopup = overPopup;
}

void NelPopupManager::ShowClearPopup() {
    if (!_clearPopup) {
        engine::Log::Warning("NelPopupManager: no clear popup to show (missing or destroyed)", this);
        return;
    }
    // Showing a popup that is already open changes nothing.
    _clearPopup->gameObject()->SetActive(true);
}

void NelPopupManager::ShowGameOverPopup() {
    if (!_gameOverPopup) {
        engine::Log::Warning("NelPopupManager: no game-over popup to show (missing or destroyed)", this);
        return;
    }
    _gameOverPopup->gameObject()->SetActive(true);
}

void NelPopupManager::OnDestroy() {
    // The service may already be gone at shutdown, and then there is nothing to remove. A
    // duplicate has an empty list and removes nothing either.
    if (auto* actions = engine::Runtime::Get().FindService<DevActions>())
        for (int id : _devActions) actions->Remove(id);
    _devActions.clear();
}

}  // namespace hayfield
