/*
 * Builds the settings gear and panel and keeps the switch buttons in step with SettingSwitches.
 * BuildSettingsPanel makes the objects and gives them to SetViews; Start then hooks the buttons. A
 * switch press goes to Flip, which changes the stored state but touches no label: the
 * SettingSwitches listener calls Refresh, and that redraws the rows. OnDestroy takes the listeners
 * back.
 */
#include "game/flow/SettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/NelAudioManager.h"
#include "BoardBand.h"
#include "HudStyle.h"
#include "game/framework/GlobalAudioPath.h"
#include "game/haptics/NelVibrateManager.h"

namespace hayfield {

using engine::Button;
using engine::GameObject;
using engine::Text;

void SettingsPanel::Reflect(engine::TypeBuilder<SettingsPanel>& b) {
    // The switch buttons and their labels are not among the reflected fields; they come in through
    // SetViews.
    b.Field("_openBtn", &SettingsPanel::_openBtn).Field("_closeBtn", &SettingsPanel::_closeBtn).Field("_panel", &SettingsPanel::_panel);
}
HF_REGISTER_COMPONENT(SettingsPanel)

void SettingsPanel::SetViews(Button* open, GameObject* panel, Button* close, const std::array<Button*, 3>& switches,
                             const std::array<Text*, 3>& states) {
    _openBtn = open;
    _panel = panel;
    _closeBtn = close;
    // Slot i belongs to the switch whose enum value is i, the order in which BuildSettingsPanel
    // fills the arrays.
    for (size_t i = 0; i < 3; ++i) {
        _switchButtons[i] = switches[i];
        _switchStates[i] = states[i];
    }
}

namespace {
void ButtonSound() {
    // Without an audio manager the press is simply silent.
    if (NelAudioManager* audio = NelAudioManager::I()) audio->PlaySE(GlobalAudioPath::SE::COMMONBTN);
}

// The player hears or feels what was just switched on.
void Flip(SettingSwitch s) {
    bool on = !SettingSwitches::IsOn(s);
    SettingSwitches::Set(s, on);
    // Comes after Set, so the click is played under the new state and not the old one.
    ButtonSound();
    if (s == SettingSwitch::Vibration && on) NelVibrateManager::VibrateIfPresent(VibrateType::Selection);
}
}  // namespace

void SettingsPanel::Start() {
    // Slot 0 of _listeners is the gear, slot 1 the close button, and the switches follow from slot
    // 2.
    if (_openBtn) _listeners[0] = _openBtn->onClick().AddListener([this] {
        ButtonSound();
        // Goes by the panel's real state, so closing it with the other button cannot leave the
        // gear out of step.
        isOpen() ? Close() : Open();
    });
    if (_closeBtn) _listeners[1] = _closeBtn->onClick().AddListener([this] {
        ButtonSound();
        Close();
    });
    // The handlers capture only the switch, since Flip needs nothing from the panel.
    for (SettingSwitch s : SWITCHES)
        if (Button* b = switchButton(s)) _listeners[2 + Index(s)] = b->onClick().AddListener([s] { Flip(s); });
    // Another switch user (the developer panel, a test) keeps the labels true too.
    _switchListener = engine::Runtime::Get().Service<SettingSwitches>().AddListener([this](SettingSwitch, bool) { Refresh(); });
    // The listener reports only later changes, so the first state has to be drawn here.
    Refresh();
}

void SettingsPanel::OnDestroy() {
    // The buttons may go first in the same teardown; their Refs then read empty.
    if (_openBtn && _listeners[0]) _openBtn->onClick().RemoveListener(_listeners[0]);
    if (_closeBtn && _listeners[1]) _closeBtn->onClick().RemoveListener(_listeners[1]);
    for (SettingSwitch s : SWITCHES)
        if (Button* b = switchButton(s); b && _listeners[2 + Index(s)]) b->onClick().RemoveListener(_listeners[2 + Index(s)]);
    _listeners = {};
    // The service can outlive this panel and its listener captures this, so leaving it in place
    // would call into a destroyed object.
    if (_switchListener) engine::Runtime::Get().Service<SettingSwitches>().RemoveListener(_switchListener);
    _switchListener = 0;
}

void SettingsPanel::Open() {
    // Refreshed before it is shown, so the panel never appears with old labels.
    Refresh();
    if (_panel) _panel->SetActive(true);
}

void SettingsPanel::Close() {
    if (_panel) _panel->SetActive(false);
}

// A missing panel counts as closed.
bool SettingsPanel::isOpen() const { return _panel && _panel->activeSelf(); }

void SettingsPanel::Refresh() {
    // A row may lack its label or its button; what is there is still updated. The state shows
    // twice, as a word and as green or grey.
    for (SettingSwitch s : SWITCHES) {
        bool on = SettingSwitches::IsOn(s);
        if (Text* t = switchState(s)) t->SetText(on ? "ON" : "OFF");
        if (Button* b = switchButton(s))
            if (auto* img = b->GetComponent<engine::Image>())
                img->SetColor(on ? engine::Color(0.30f, 0.78f, 0.40f, 1) : engine::Color(0.62f, 0.64f, 0.70f, 1));
    }
}

SettingsPanel* BuildSettingsPanel(engine::Scene& scene, GameObject* canvas, GameObject* safeArea, float topPadding) {
    // The gear: the font's gear sign on a round face.
    Button* gear = HudButton("SettingsButton", "\u2699", engine::Color(0.25f, 0.42f, 0.75f, 0.85f), {120, 120}, 84, scene, safeArea);
    // The same size, side inset and top padding as the restart button, mirrored to the right
    // corner.
    Place(gear->gameObject(), {1, 1}, {-32, -topPadding}, {120, 120});
    gear->gameObject()->AddComponent<KeepBoardClear>();  // in the title's row

    // The panel over a dim veil that keeps presses off the board while it is open.
    GameObject* veil = UiObject("SettingsPanel", scene, canvas);
    // The veil hangs on the canvas and not in the safe area, so it also covers the screen's edges
    // outside that area.
    Stretch(veil);
    auto* dim = veil->AddComponent<engine::Image>();
    dim->SetColor(engine::Color(0.05f, 0.08f, 0.15f, 0.55f));
    GameObject* panelGo = UiObject("Panel", scene, veil);
    Place(panelGo, {0.5f, 0.5f}, {0, 0}, {840, 860});
    auto* panel = panelGo->AddComponent<engine::Image>();
    panel->SetStyle(engine::Image::PanelStyle());
    panel->SetColor(engine::Color::Hex(0xFFF6E0));

    GameObject* titleGo = UiObject("Title", scene, panelGo);
    Place(titleGo, {0.5f, 1}, {0, -50}, {720, 130});
    TitleText(titleGo, "SETTINGS", 100, engine::Color::Hex(0x2b3a67));

    std::array<Button*, 3> buttons{};
    std::array<Text*, 3> states{};
    for (SettingSwitch s : SettingsPanel::SWITCHES) {
        size_t i = static_cast<size_t>(s);
        // Rows are 120 high and 150 apart, which leaves 30 between them: the offsets are -230,
        // -380 and -530 for i = 0, 1 and 2.
        float y = -230 - 150.0f * static_cast<float>(i);
        GameObject* row = UiObject(std::string(SettingSwitches::Name(s)) + "Row", scene, panelGo);
        Place(row, {0.5f, 1}, {0, y}, {720, 120});
        GameObject* labelGo = UiObject("Label", scene, row);
        Place(labelGo, {0, 0.5f}, {0, 0}, {400, 110});
        auto* label = labelGo->AddComponent<Text>();
        label->SetText(SettingSwitches::Name(s));
        label->SetFontSize(64);
        label->SetAlignment(engine::TextAnchor::MiddleLeft);
        label->SetColor(engine::Color::Hex(0x2b3a67));
        label->SetRaycastTarget(false);
        // ON and green are only the starting look; Refresh sets the real state from Start on.
        buttons[i] = HudButton(std::string(SettingSwitches::Name(s)) + "Switch", "ON", engine::Color(0.30f, 0.78f, 0.40f, 1),
                               {240, 104}, 52, scene, row);
        Place(buttons[i]->gameObject(), {1, 0.5f}, {0, 0}, {240, 104});
        // The button's own caption serves as the state label, so Refresh rewrites it in place.
        states[i] = buttons[i]->GetComponentInChildren<Text>();
    }
    Button* close = HudButton("CloseButton", "CLOSE", engine::Color(0.95f, 0.55f, 0.25f, 1), {360, 110}, 56, scene, panelGo);
    Place(close->gameObject(), {0.5f, 0}, {0, 50}, {360, 110});
    veil->SetActive(false);

    // The component sits on the canvas and not on the hidden veil, so it can start and hook the
    // gear while the panel is closed.
    auto* view = canvas->AddComponent<SettingsPanel>();
    view->SetViews(gear, veil, close, buttons, states);
    return view;
}

}  // namespace hayfield
