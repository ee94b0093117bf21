#pragma once
// DebugOverlay: the developer overlay, in developer mode only. F1 or a three-finger tap opens and
// closes it. Open, it shows the frame's block timers (milliseconds per phase and a graph of the
// last frames), the latest log lines coloured by level (also those the log no longer echoes,
// colour tags drawn as colour), the board's gizmos over the scene (colliders by layer, ray
// searches, roads, goals) and a button for every developer action, grouped by section, with
// what each reported.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T> class TypeBuilder;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace hayfield {

class DevActions;

class DebugOverlay final : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<DebugOverlay>&) {}
    // In developer mode: the runtime's overlay, made on first call and kept across scene loads.
    // nullptr when developer mode is off.
    static DebugOverlay* Install();

    bool isOpen() const { return _open; }
    void SetOpen(bool open);
    // The developer panel's buttons, or (folded away) the whole board.
    bool equipmentShown() const;
    void SetEquipmentShown(bool shown);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Views for tests: a developer action's button by "Section/Label", the panels' texts.
    engine::Button* FindButton(const std::string& name) const;
    const engine::Text* logText() const { return _logText.get(); }
    const engine::Text* timersText() const { return _timersText.get(); }
    const engine::Text* reportsText() const { return _reportsText.get(); }

private:
    void Build();
    void RebuildButtons(DevActions& dev);
    void Refresh();
    void RefreshTimers();
    void RefreshLog();
    void RefreshReports(DevActions& dev);

    struct ActionButton {
        int id;
        std::string name;  // "Section/Label"
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> result;
    };

    bool _open = false;
    int _fingersBefore = 0;
    engine::Ref<engine::GameObject> _panels;
    engine::Ref<engine::GameObject> _buttonsPanel;
    engine::Ref<engine::Text> _foldLabel;
    engine::Ref<engine::Text> _timersText;
    engine::Ref<engine::Text> _logText;
    engine::Ref<engine::Text> _legendText;
    engine::Ref<engine::Text> _reportsText;
    std::vector<engine::Ref<engine::Image>> _bars;
    std::vector<engine::Ref<engine::GameObject>> _buttonObjects;
    std::vector<ActionButton> _buttons;
    std::vector<int> _shownIds;
    std::map<std::string, std::string> _lastResult;  // by "Section/Label": kept when the owner is remade
};

}  // namespace hayfield
