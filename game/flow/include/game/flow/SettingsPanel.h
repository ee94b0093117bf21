#pragma once
// SettingsPanel: the player's settings. A gear button on the HUD opens a panel with the sound,
// music and vibration switches; a press flips a switch at once (stored, and applied by the
// equipment it governs). The close button, or the gear again, hides the panel.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/framework/SettingSwitches.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace hayfield {

class SettingsPanel : public engine::Component {
public:
    static constexpr std::array<SettingSwitch, 3> SWITCHES{SettingSwitch::Sound, SettingSwitch::Music, SettingSwitch::Vibration};
    static void Reflect(engine::TypeBuilder<SettingsPanel>& b);
    void Start() override;
    void OnDestroy() override;

    void Open();
    void Close();
    bool isOpen() const;
    // The switch's button and its "ON" / "OFF" label.
    engine::Button* switchButton(SettingSwitch s) const { return _switchButtons[Index(s)].get(); }
    engine::Text* switchState(SettingSwitch s) const { return _switchStates[Index(s)].get(); }
    engine::Button* openButton() const { return _openBtn.get(); }
    engine::Button* closeButton() const { return _closeBtn.get(); }

    void SetViews(engine::Button* open, engine::GameObject* panel, engine::Button* close,
                  const std::array<engine::Button*, 3>& switches, const std::array<engine::Text*, 3>& states);

private:
    static size_t Index(SettingSwitch s) { return static_cast<size_t>(s); }
    void Refresh();

    engine::Ref<engine::Button> _openBtn, _closeBtn;
    engine::Ref<engine::GameObject> _panel;
    std::array<engine::Ref<engine::Button>, 3> _switchButtons;
    std::array<engine::Ref<engine::Text>, 3> _switchStates;
    std::array<int, 5> _listeners{};
    int _switchListener = 0;
};

// Builds the gear button (top right of `safeArea`, `topPadding` units down) and the hidden panel
// over the whole `canvas`, and returns the panel's component.
SettingsPanel* BuildSettingsPanel(engine::Scene& scene, engine::GameObject* canvas, engine::GameObject* safeArea, float topPadding);

}  // namespace hayfield
