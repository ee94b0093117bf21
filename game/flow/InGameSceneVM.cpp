/*
 * Builds the in-game HUD in code and runs it. BuildInGameHud makes the label, the buttons and the
 * settings panel, then hands the views to an InGameSceneVM through SetViews. Start makes a new
 * model, Init writes its total into the label, SetEvent hooks the buttons, and Update reads keys
 * once SetEvent has run. The button and key actions end in a reload of the active scene; clear and
 * reset change the stored count first, so the next Start shows the new number. BuildErrorBanner
 * stands apart and puts a message over the HUD.
 */
#include "game/flow/InGameSceneVM.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture2D.h"
#include "BoardBand.h"
#include "HudStyle.h"
#include "Icons.h"
#include "game/flow/NormalStageService.h"
#include "game/flow/SettingsPanel.h"

namespace hayfield {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;

namespace {
// Clear and reset only change the number: to a player they would read as skip and restart, and
// one key would wipe their progress. They belong to developers.
bool DeveloperMode() { return engine::Runtime::Get().options().developerMode; }
}  // namespace

void InGameSceneVM::Reflect(engine::TypeBuilder<InGameSceneVM>& b) {
    b.Field("_stageLevel", &InGameSceneVM::_stageLevel)
        .Field("_clearBtn", &InGameSceneVM::_clearBtn)
        .Field("_resetBtn", &InGameSceneVM::_resetBtn)
        .Field("_restartBtn", &InGameSceneVM::_restartBtn);
}
HF_REGISTER_COMPONENT(InGameSceneVM)

void InGameSceneVM::SetViews(Text* stageLevel, Button* clearBtn, Button* resetBtn, Button* restartBtn) {
    _stageLevel = stageLevel;
    _clearBtn = clearBtn;
    _resetBtn = resetBtn;
    _restartBtn = restartBtn;
}

void InGameSceneVM::Start() { Init(std::make_shared<InGameSceneModel>()); }

void InGameSceneVM::Init(std::shared_ptr<InGameSceneModel> prop) {
    // Uses prop before the move below gives it away. LEVEL_FORMAT goes through fmt::runtime, so a
    // bad placeholder in it shows up here at run time and not in the compiler.
    if (_stageLevel) _stageLevel->SetText(fmt::format(fmt::runtime(LEVEL_FORMAT), prop->StageTotalCount()));
    VM::Init(std::move(prop));
}

// The developer flag is read once for both buttons: outside developer mode they are hidden and
// also get no listener.
void InGameSceneVM::SetEvent() {
    const bool dev = DeveloperMode();
    for (Button* b : {_clearBtn.get(), _resetBtn.get()})
        if (b) b->gameObject()->SetActive(dev);
    if (_clearBtn && dev) _clearListener = _clearBtn->onClick().AddListener([this] { ClearGame(); });
    if (_resetBtn && dev) _resetListener = _resetBtn->onClick().AddListener([this] { ResetStageLevel(); });
    if (_restartBtn) _restartListener = _restartBtn->onClick().AddListener([this] { Reload(); });
    // Until this is set Update ignores the keyboard, so no key can act before the buttons are
    // wired.
    _keysLive = true;
}

void InGameSceneVM::Update() {
    if (_keysLive) KeyConfig();
}

void InGameSceneVM::OnDestroy() {
    // The buttons may go first in the same teardown; their Refs then read empty.
    if (_clearBtn && _clearListener) _clearBtn->onClick().RemoveListener(_clearListener);
    if (_resetBtn && _resetListener) _resetBtn->onClick().RemoveListener(_resetListener);
    if (_restartBtn && _restartListener) _restartBtn->onClick().RemoveListener(_restartListener);
    // Zero stands for no listener, so running this twice removes nothing a second time.
    _clearListener = _resetListener = _restartListener = 0;
    _keysLive = false;
    VM::OnDestroy();
}

void InGameSceneVM::ClearGame() {
    // Stored before the reload, because the model reads the count when it is made.
    NormalStageService::I().AddTotalCount();
    Reload();
}

void InGameSceneVM::ResetStageLevel() {
    NormalStageService::I().ResetTotalCount();
    Reload();
}

void InGameSceneVM::KeyConfig() {
    // R does the same as the restart button. A wipes the stored count, so it is tied to developer
    // mode like the RESET button.
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) Reload();
    if (DeveloperMode() && engine::Input::GetKeyDown(engine::KeyCode::A)) {
        NormalStageService::I().ResetTotalCount();
        Reload();
    }
}

// Loading the active scene by its own name starts it afresh. There must be an active scene when
// this is called.
void InGameSceneVM::Reload() { engine::SceneManager::LoadScene(engine::SceneManager::activeScene()->name()); }

InGameSceneVM* BuildInGameHud(engine::Scene& scene) {
    GameObject* root = HudCanvas("HudCanvas", scene, nullptr, 10);
    GameObject* safe = SafeAreaChild(scene, root);

    GameObject* levelGo = UiObject("StageLevel", scene, safe);
    // Narrow enough that a long number shrinks the text before it meets the buttons beside it.
    Place(levelGo, {0.5f, 1}, {0, -InGameSceneVM::HUD_TOP_PADDING}, {640, 180});
    auto* level = levelGo->AddComponent<Text>();
    level->SetText(fmt::format(fmt::runtime(InGameSceneVM::LEVEL_FORMAT), 1));
    level->SetFontSize(132);
    level->SetBestFit(true, 60);
    level->SetStyle(Text::TitleStyle());
    level->SetRaycastTarget(false);  // taps on the board behind the label still reach it
    levelGo->AddComponent<KeepBoardClear>();

    // The anchor picks the corner and the offset moves inward from it: {0, 0} is bottom left with
    // x at 32, {1, 0} is bottom right, so x has to be -32.
    Button* clear = SmallButton("ClearButton", "CLEAR", engine::Color(0.30f, 0.78f, 0.40f, 0.8f), {0, 0}, {32, 32}, scene, safe);
    Button* reset = SmallButton("ResetButton", "RESET", engine::Color(0.95f, 0.55f, 0.25f, 0.8f), {1, 0}, {-32, 32}, scene, safe);

    // Restart, for players: a round icon button at the top left, in the title's row (the settings
    // gear has the top right).
    GameObject* restartGo = UiObject("RestartButton", scene, safe);
    Place(restartGo, {0, 1}, {32, -InGameSceneVM::HUD_TOP_PADDING}, {120, 120});
    auto* face = restartGo->AddComponent<engine::Image>();
    face->SetStyle(engine::Image::ButtonStyle(40));
    face->SetColor(engine::Color(0.26f, 0.62f, 0.95f, 0.9f));
    auto* restart = restartGo->AddComponent<Button>();
    restartGo->AddComponent<KeepBoardClear>();
    GameObject* iconGo = UiObject("Icon", scene, restartGo);
    // The insets leave a square icon on the 120 unit face: 120 - 22 - 22 = 76 wide and 120 - 24 -
    // 20 = 76 high, 2 units above the middle.
    Stretch(iconGo, {22, 24}, {-22, -20});
    auto* icon = iconGo->AddComponent<engine::Image>();
    icon->SetTexture(icons::Restart());
    icon->SetRaycastTarget(false);

    BuildSettingsPanel(scene, root, safe, InGameSceneVM::HUD_TOP_PADDING);

    auto* vm = root->AddComponent<InGameSceneVM>();
    // Has to come before Start, since Init and SetEvent pass over a view that is still null.
    vm->SetViews(level, clear, reset, restart);
    return vm;
}

Text* BuildErrorBanner(engine::Scene& scene, const std::string& message) {
    constexpr Vector2 kPanelSize{920, 400};
    constexpr float kInsetX = 48, kFontSize = 60, kMinFontSize = 22;

    // Above the HUD and without a raycaster: it shows, but presses go through to what is behind.
    GameObject* root = UiObject("ErrorCanvas", scene, nullptr);
    // 20 puts it over the HUD canvas at 10 and under the popup canvas at 30.
    root->AddComponent<engine::Canvas>()->SetSortingOrder(20);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);

    GameObject* panelGo = UiObject("ErrorPanel", scene, root);
    Place(panelGo, {0.5f, 0.5f}, {0, 0}, kPanelSize);
    auto* panel = panelGo->AddComponent<engine::Image>();
    // The HUD's button face, with less gloss: the gloss band would run through the first line.
    engine::ImageStyle look = engine::Image::ButtonStyle(40);
    look.shine = 0.12f;
    panel->SetStyle(look);
    panel->SetColor(engine::Color(0.86f, 0.32f, 0.30f, 0.94f));
    panel->SetRaycastTarget(false);

    GameObject* textGo = UiObject("ErrorText", scene, panelGo);
    auto* rt = textGo->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    // Leaves the text 920 - 96 = 824 units wide and 400 - 44 - 36 = 320 high inside the panel.
    rt->SetOffsets({kInsetX, 44}, {-kInsetX, -36});
    auto* text = textGo->AddComponent<Text>();
    text->SetFontSize(kFontSize);
    text->SetWrap(true);
    text->SetBestFit(true, kMinFontSize);
    text->SetStyle(Text::TitleStyle(engine::Color::Hex(0x5a1a1a)));
    text->SetRaycastTarget(false);
    text->SetText(message);
    return text;
}

}  // namespace hayfield
