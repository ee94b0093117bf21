/*
 * Builds the developer overlay's UI once in code, then refills its texts, graph and buttons on
 * each update while it is open. Install creates the object, Awake builds the tree, and SetOpen
 * switches the panels below the root while the root itself keeps listening for the key or gesture.
 * Refresh pulls from the runtime's services and the log; nothing is pushed to it. Buttons are
 * remade when the list of action ids changes, and _lastResult carries their result texts across by
 * name. The board gizmos are drawn from LateUpdate under the same open flag.
 */
#include "game/debug/DebugOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/core/BlockTimers.h"
#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/LayerNames.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGizmos.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "BoardGizmos.h"
#include "game/framework/DevActions.h"

namespace hayfield {

namespace {
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;

// Canvas units of a 1080 x 1920 reference screen.
constexpr float TIMERS_HEIGHT = 300;
constexpr float LOG_HEIGHT = 440;
// A row per section: its name on the left, its buttons four to a row beside it.
constexpr float SECTION_W = 180, BUTTON_W = 205, BUTTON_H = 72, GAP = 8, HEADER_H = 46;
// The columns start at 20 + SECTION_W = 200 and step by 213, so the fourth begins at 839 and ends
// at 1044, inside the 1056 units the panel has on a 1080 wide canvas. A fifth column or wider
// buttons would run past the edge.
constexpr int BUTTON_COLUMNS = 4;
constexpr int LOG_LINES = 12;
// Counted in bytes, as Clip does, so a line with many non-ASCII characters shows fewer of them.
constexpr size_t LOG_LINE_CHARS = 78;
constexpr int REPORT_LINES = 4;
constexpr float GRAPH_MS = 33.3f;  // the graph's top: two frames at 60 fps
constexpr float GRAPH_LEFT = 0.6f;  // the timers' numbers to the left of it, the graph to the right
const Color PANEL(0.04f, 0.06f, 0.10f, 0.62f);

// Adds the RectTransform that Anchor looks up, so an object has to come from here before it is
// anchored.
GameObject* UiChild(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent->scene());
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>();
    return go;
}

// With equal anchors, size is the size itself. With anchors apart, it is added to the stretched
// span: a width of -24 between anchors 0 and 1 leaves 12 units free on both sides when the pivot
// is in the middle.
RectTransform* Anchor(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

engine::Image* Panel(GameObject* go, Color color) {
    auto* image = go->AddComponent<engine::Image>();
    engine::ImageStyle style;
    style.cornerRadius = 18;
    image->SetStyle(style);
    image->SetColor(color);
    image->SetRaycastTarget(false);  // taps go through to the board
    return image;
}

Text* Label(GameObject* go, float size, engine::TextAnchor align, Color color = Color::white()) {
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(color);
    t->SetRichText(true);
    t->SetRaycastTarget(false);
    engine::TextStyle style;
    style.outlineWidth = 1.5f;
    style.outlineColor = Color(0, 0, 0, 0.6f);
    t->SetStyle(style);
    return t;
}

// The alpha is dropped. Channels are clamped and rounded to the nearest step, so 0.5 gives 127.5 +
// 0.5 = 128, written as 80.
std::string Hex(Color c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return fmt::format("#{:02X}{:02X}{:02X}", b(c.r), b(c.g), b(c.b));
}

Color LevelColor(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Info: return Color::Hex(0xE8EDF2);
        case engine::LogLevel::Warning: return Color::Hex(0xFFD23F);
        case engine::LogLevel::Error: return Color::Hex(0xFF6B6B);
        case engine::LogLevel::Exception: return Color::Hex(0xFF3B9D);
    }
    // Reached for a value outside the four enumerators; a level added to the enum needs its own
    // case above.
    return Color::white();
}

// At most `n` bytes of `s`, never cutting a UTF-8 sequence, with an ellipsis when cut.
std::string Clip(const std::string& s, size_t n) {
    if (s.size() <= n) return s;
    // s[cut] is the first byte to be dropped. If it continues a character, the cut moves back to
    // that character's lead byte, so the whole character goes. The three dots come on top of n: a
    // line clipped at 78 can take 81 bytes.
    size_t cut = n;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + "...";
}
}  // namespace

DebugOverlay* DebugOverlay::Install() {
    if (!engine::Runtime::Get().options().developerMode) return nullptr;
    // Looking before creating is what makes repeated calls return the same overlay.
    if (auto* existing = engine::FindObjectOfType<DebugOverlay>(true)) return existing;
    GameObject* go = GameObject::Create("DebugOverlay");
    engine::Object::DontDestroyOnLoad(go);
    return go->AddComponent<DebugOverlay>();
}

void DebugOverlay::Awake() { Build(); }

void DebugOverlay::Build() {
    GameObject* root = gameObject();
    root->AddComponent<RectTransform>();
    // The top of the order: in developer mode the overlay is over the HUD, its popups and the ads.
    root->AddComponent<engine::Canvas>()->SetSortingOrder(engine::Canvas::MAX_SORTING_ORDER);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<engine::GraphicRaycaster>();

    // Everything visible hangs below this one object. Closing the overlay deactivates it and not
    // the root, because the root's Update must keep running to see the key or the tap that opens
    // it again.
    GameObject* panels = UiChild("Panels", root);
    Anchor(panels, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    _panels = panels;

    // Block timers: the numbers on the left, the graph of the frame's milliseconds on the right.
    GameObject* timers = UiChild("Timers", panels);
    Anchor(timers, {0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-24, TIMERS_HEIGHT});
    Panel(timers, PANEL);
    GameObject* timersTextGo = UiChild("TimersText", timers);
    // The zero position and size from Anchor are placeholders; SetOffsets then sets the insets
    // from the stretched corners.
    Anchor(timersTextGo, {0, 0}, {GRAPH_LEFT, 1}, {0, 0}, {0, 0}, {0, 0})->SetOffsets({20, 12}, {0, -12});
    _timersText = Label(timersTextGo, 24, engine::TextAnchor::UpperLeft);
    GameObject* graph = UiChild("Graph", timers);
    auto* graphRt = Anchor(graph, {GRAPH_LEFT, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    graphRt->SetOffsets({10, 20}, {-20, -52});
    Panel(graph, Color(0, 0, 0, 0.35f));
    GameObject* graphTitle = UiChild("GraphTitle", timers);
    Anchor(graphTitle, {GRAPH_LEFT, 1}, {1, 1}, {0, 1}, {10, -10}, {-30, 36});
    Label(graphTitle, 22, engine::TextAnchor::UpperLeft, Color(1, 1, 1, 0.8f))
        ->SetText(fmt::format("frame ms, last {} (line 16.7)", engine::BlockTimers::HISTORY));
    // The loop index is the bar's place from the left, and _bars must keep that order because
    // RefreshTimers works out a frame's age from it. Bars start with no height; the -1 in their
    // width leaves a gap between neighbours.
    for (int i = 0; i < engine::BlockTimers::HISTORY; ++i) {
        GameObject* bar = UiChild("Bar", graph);
        float x = static_cast<float>(i) / engine::BlockTimers::HISTORY;
        Anchor(bar, {x, 0}, {x + 1.0f / engine::BlockTimers::HISTORY, 0}, {0, 0}, {0, 0}, {-1, 0});
        auto* image = bar->AddComponent<engine::Image>();
        image->SetRaycastTarget(false);
        _bars.emplace_back(image);
    }
    GameObject* budget = UiChild("Budget", graph);
    // 16.7 / 33.3 is about 0.5, so the line sits halfway up. It shares GRAPH_MS with the bars and
    // keeps matching them if the graph's top changes.
    float line = 16.7f / GRAPH_MS;
    Anchor(budget, {0, line}, {1, line}, {0, 0.5f}, {0, 0}, {0, 2});
    auto* budgetImage = budget->AddComponent<engine::Image>();
    budgetImage->SetColor(Color(1, 1, 1, 0.5f));
    budgetImage->SetRaycastTarget(false);

    GameObject* hint = UiChild("Hint", timers);
    Anchor(hint, {0, 0}, {GRAPH_LEFT, 0}, {0, 0}, {20, 10}, {-20, 32});
    Label(hint, 21, engine::TextAnchor::LowerLeft, Color(1, 1, 1, 0.55f))->SetText("F1 / three fingers: close");

    // Developer actions above the log, filled in by RebuildButtons; the board stays in view between.
    GameObject* buttons = UiChild("Equipment", panels);
    // The log spans 12 to 452 from the bottom, so starting at 24 + 440 = 464 leaves a gap of 12.
    // The height of 200 lasts until RebuildButtons fits it to the rows.
    Anchor(buttons, {0, 0}, {1, 0}, {0.5f, 0}, {0, 24 + LOG_HEIGHT}, {-24, 200});
    Panel(buttons, PANEL);
    _buttonsPanel = buttons;
    GameObject* reports = UiChild("Reports", buttons);
    Anchor(reports, {0, 0}, {1, 0}, {0, 0}, {20, 10}, {-40, REPORT_LINES * 32.0f});
    _reportsText = Label(reports, 24, engine::TextAnchor::LowerLeft, Color::Hex(0xBFE9FF));

    // Log lines, newest at the bottom, with the gizmo legend above them.
    GameObject* log = UiChild("Log", panels);
    Anchor(log, {0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {-24, LOG_HEIGHT});
    Panel(log, PANEL);
    GameObject* legend = UiChild("Legend", log);
    // The 330 taken off the width keeps the legend clear of the fold button, which covers the
    // log's upper right corner.
    Anchor(legend, {0, 1}, {1, 1}, {0, 1}, {20, -10}, {-330, 70});
    _legendText = Label(legend, 23, engine::TextAnchor::UpperLeft);
    GameObject* logTextGo = UiChild("LogText", log);
    // The top inset of 84 clears the legend, which ends 10 + 70 = 80 below the log's top.
    Anchor(logTextGo, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0})->SetOffsets({20, 14}, {-20, -84});
    _logText = Label(logTextGo, 25, engine::TextAnchor::LowerLeft);

    // The equipment panel folds away to show the whole board.
    GameObject* fold = UiChild("FoldEquipment", panels);
    Anchor(fold, {1, 0}, {1, 0}, {1, 0}, {-24, 24 + LOG_HEIGHT - 8 - 50}, {250, 50});
    auto* foldFace = fold->AddComponent<engine::Image>();
    foldFace->SetStyle(engine::Image::ButtonStyle(14));
    foldFace->SetColor(Color::Hex(0x55606E));
    GameObject* foldLabelGo = UiChild("Label", fold);
    Anchor(foldLabelGo, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    _foldLabel = Label(foldLabelGo, 22, engine::TextAnchor::MiddleCenter);
    _foldLabel->SetText("hide equipment");
    // The button is a child of the panels and not of the equipment panel, so it stays on screen to
    // bring the equipment back.
    fold->AddComponent<engine::Button>()->onClick().AddListener([this] { SetEquipmentShown(!equipmentShown()); });

    // Matches _open, which starts false.
    panels->SetActive(false);
}

void DebugOverlay::SetOpen(bool open) {
    _open = open;
    if (GameObject* p = _panels.get()) p->SetActive(open);
    // Filled at once, so the panels do not show texts left from the last time they were open.
    if (open) Refresh();
}

// Reads the panel's own flag, so it can be true while the whole overlay is closed. The folded
// state therefore outlasts closing and reopening.
bool DebugOverlay::equipmentShown() const {
    GameObject* p = _buttonsPanel.get();
    return p && p->activeSelf();
}

void DebugOverlay::SetEquipmentShown(bool shown) {
    if (GameObject* p = _buttonsPanel.get()) p->SetActive(shown);
    if (Text* t = _foldLabel.get()) t->SetText(shown ? "hide equipment" : "show equipment");
}

void DebugOverlay::Update() {
    // Touches that end in this frame are not counted. When touches do not come from a screen the
    // count stays 0, leaving F1 as the way in.
    int fingers = 0;  // on the glass now
    if (engine::Input::touchesFromScreen())
        for (int i = 0; i < engine::Input::touchCount(); ++i) fingers += engine::Input::GetTouch(i).phase != engine::Touch::Phase::Ended;
    // Fires on the frame the count reaches three: 2 to 3 toggles, while holding three or going on
    // to 4 does not. Dropping to 2 and back to 3 toggles again.
    bool threeFingers = fingers >= 3 && _fingersBefore < 3;
    _fingersBefore = fingers;
    if (engine::Input::GetKeyDown(engine::KeyCode::F1) || threeFingers) SetOpen(!_open);
    if (_open) Refresh();
}

void DebugOverlay::LateUpdate() {
    // Drawn in the late phase, when moves made in this frame's Update are already in place.
    if (_open) DrawBoardGizmos();
}

void DebugOverlay::Refresh() {
    DevActions& dev = engine::Runtime::Get().Service<DevActions>();
    std::vector<int> ids;
    for (const auto& a : dev.actions()) ids.push_back(a.id);
    // The ids are compared in order, so an added, removed or reordered action triggers a rebuild.
    // Otherwise the buttons are left alone, since remaking them each frame would destroy one in
    // the middle of a press.
    if (ids != _shownIds) RebuildButtons(dev);
    RefreshTimers();
    RefreshLog();
    RefreshReports(dev);
}

void DebugOverlay::RebuildButtons(DevActions& dev) {
    for (auto& go : _buttonObjects)
        if (GameObject* g = go.get()) engine::Object::Destroy(g);
    _buttonObjects.clear();
    _buttons.clear();
    // Cleared before the panel check below: if the panel is gone, the list stays empty and does
    // not claim buttons that were never made.
    _shownIds.clear();
    GameObject* panel = _buttonsPanel.get();
    if (!panel) return;

    // Sections in the order their first action came.
    std::vector<std::string> sections;
    for (const auto& a : dev.actions()) {
        _shownIds.push_back(a.id);
        if (std::find(sections.begin(), sections.end(), a.section) == sections.end()) sections.push_back(a.section);
    }
    // Offset from the panel's top edge, growing more negative downwards; its final value gives the
    // panel's height.
    float y = -14;
    for (const std::string& section : sections) {
        GameObject* header = UiChild("Section", panel);
        Anchor(header, {0, 1}, {0, 1}, {0, 1}, {20, y}, {SECTION_W - 10, BUTTON_H});
        Text* title = Label(header, 28, engine::TextAnchor::MiddleLeft, Color::Hex(0x9BE15D));
        title->SetText(section);
        title->SetBestFit(true, 14);
        _buttonObjects.emplace_back(header);
        int column = 0;
        for (const auto& a : dev.actions()) {
            if (a.section != section) continue;
            // Wrapping just before a button is placed, and not after the fourth, keeps a section
            // of exactly four from leaving an empty row.
            if (column == BUTTON_COLUMNS) {
                column = 0;
                y -= BUTTON_H + GAP;
            }
            GameObject* go = UiChild("ActionButton", panel);
            Anchor(go, {0, 1}, {0, 1}, {0, 1}, {20 + SECTION_W + column * (BUTTON_W + GAP), y}, {BUTTON_W, BUTTON_H});
            auto* face = go->AddComponent<engine::Image>();
            face->SetStyle(engine::Image::ButtonStyle(16));
            face->SetColor(Color::Hex(0x3A6EA5));
            auto* button = go->AddComponent<engine::Button>();
            GameObject* labelGo = UiChild("Label", go);
            // The face is split at 0.42 of its height: of 72 units, the lower 30 or so show the
            // result and the rest the label.
            Anchor(labelGo, {0, 0.42f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->SetOffsets({8, 0}, {-8, -4});
            Text* label = Label(labelGo, 24, engine::TextAnchor::MiddleCenter);
            label->SetText(a.label);
            label->SetBestFit(true, 14);
            GameObject* resultGo = UiChild("Result", go);
            Anchor(resultGo, {0, 0}, {1, 0.42f}, {0.5f, 0.5f}, {0, 0}, {0, 0})->SetOffsets({8, 6}, {-8, 0});
            Text* result = Label(resultGo, 18, engine::TextAnchor::MiddleCenter, Color::Hex(0xD6F5FF));
            result->SetBestFit(true, 11);
            std::string name = a.section + "/" + a.label;
            auto it = _lastResult.find(name);
            result->SetText(it != _lastResult.end() ? it->second : "");
            // Captures the name by value, because the loop's variables are gone by the time of a
            // click. The result text is found through _buttons at that moment, so it is the one
            // currently on screen.
            button->onClick().AddListener([this, name] {
                DevActions& d = engine::Runtime::Get().Service<DevActions>();
                if (!d.Run(name) || d.reports().empty()) return;
                const std::string& line = d.reports().back();
                // Takes the report to start with the name and two separator characters: for
                // "Effects/Toggle outline", 22 long, the text from position 24 on is kept. A line
                // too short for that is shown whole.
                std::string what = line.size() > name.size() + 2 ? line.substr(name.size() + 2) : line;
                _lastResult[name] = what;
                for (auto& b : _buttons)
                    if (b.name == name)
                        if (Text* t = b.result.get()) t->SetText(what);
            });
            _buttonObjects.emplace_back(go);
            _buttons.push_back({a.id, name, button, result});
            ++column;
        }
        // Closes the section's last row. Five actions in one section take y from -14 to -94 at the
        // wrap and to -174 here.
        y -= BUTTON_H + GAP;
    }
    if (sections.empty()) {
        GameObject* none = UiChild("NoEquipment", panel);
        Anchor(none, {0, 1}, {1, 1}, {0, 1}, {20, y}, {-40, HEADER_H});
        Label(none, 26, engine::TextAnchor::MiddleLeft, Color(1, 1, 1, 0.7f))->SetText("no developer actions registered");
        _buttonObjects.emplace_back(none);
        y -= HEADER_H;
    }
    auto* rt = panel->GetComponent<RectTransform>();
    // Buttons hang from the top and reports stand on the bottom, so the height is the sum of both.
    // For y = -174 it is 174 + 128 + 20 = 322. The width delta is passed back unchanged.
    rt->SetSizeDelta({rt->sizeDelta().x, -y + REPORT_LINES * 32.0f + 20});
}

void DebugOverlay::RefreshTimers() {
    auto& timers = engine::Runtime::Get().Service<engine::BlockTimers>();
    std::string text = timers.enabled() ? "<color=#9AA5B1>ms per frame</color>\n" : "<color=#FF6B6B>block timers are off</color>\n";
    for (int i = 0; i < timers.blockCount(); ++i)
        text += fmt::format("<color={}>{}</color>  {:.2f}  <color=#9AA5B1>avg {:.2f}  max {:.1f}</color>\n",
                            i == 0 ? "#FFFFFF" : "#BFE9FF", timers.Name(i), timers.Milliseconds(i), timers.Average(i),
                            timers.Max(i));
    if (Text* t = _timersText.get()) t->SetText(text);
    const int frameId = 0;  // the frame loop registers "frame" first
    for (int i = 0; i < static_cast<int>(_bars.size()); ++i) {
        engine::Image* bar = _bars[static_cast<size_t>(i)].get();
        if (!bar) continue;
        // Oldest on the left, the last frame on the right.
        float ms = timers.Milliseconds(frameId, static_cast<int>(_bars.size()) - 1 - i);
        float h = std::clamp(ms / GRAPH_MS, 0.0f, 1.0f);
        auto* rt = bar->GetComponent<RectTransform>();
        // The bottom anchor stays at 0, so the top anchor alone sets the height as a share of the
        // graph. 10 ms gives about 0.3, and 50 ms is clamped to 1.
        rt->SetAnchorMax({rt->anchorMax().x, h});
        bar->SetColor(ms < 16.7f ? Color::Hex(0x4CFF7A) : ms < GRAPH_MS ? Color::Hex(0xFFB627) : Color::Hex(0xFF5C5C));
    }
}

void DebugOverlay::RefreshLog() {
    const auto& recent = engine::Log::Recent();
    std::string text;
    // With 30 entries this starts at 18. The comparison comes first because the sizes are
    // unsigned, and subtracting from a shorter log would wrap around.
    size_t first = recent.size() > LOG_LINES ? recent.size() - LOG_LINES : 0;
    for (size_t i = first; i < recent.size(); ++i) {
        const auto& e = recent[i];
        if (!text.empty()) text += '\n';
        std::string line = e.message;
        // Cut to its first line, so an entry with a stack of lines cannot push the others out of
        // the panel.
        if (auto nl = line.find('\n'); nl != std::string::npos) line = line.substr(0, nl) + " ...";
        // Clipping comes before the colour tag is wrapped around the text, so the closing tag is
        // never cut off.
        text += fmt::format("<color={}>{}</color>", Hex(LevelColor(e.level)), Clip(line, LOG_LINE_CHARS));
    }
    if (Text* t = _logText.get()) t->SetText(text.empty() ? "<color=#9AA5B1>no log lines yet</color>" : text);

    // A set lists a layer once however many colliders use it, and in ascending order, so the
    // legend does not shuffle between frames.
    std::set<int> layers;
    for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) layers.insert(c->gameObject()->layer());
    std::string legend = "colliders:";
    for (int l : layers) {
        std::string name = engine::LayerNames::LayerToName(l);
        legend += fmt::format("  <color={}>{}</color>", Hex(engine::ColliderGizmoColor(l)), name.empty() ? std::to_string(l) : name);
    }
    // These colours are written out again from the constants in BoardGizmos.cpp; a change there
    // has to be repeated here.
    legend += "\nray search: <color=#FFFFFF>ray</color>  <color=#FF3B30>hits</color>  <color=#FF2D95>stop</color>  "
              "<color=#32E0FF>road approach</color>  <color=#FF9F1C>roads</color>  <color=#FFE14D>goals</color>";
    if (Text* t = _legendText.get()) t->SetText(legend);
}

void DebugOverlay::RefreshReports(DevActions& dev) {
    const auto& reports = dev.reports();
    std::string text;
    size_t first = reports.size() > REPORT_LINES ? reports.size() - REPORT_LINES : 0;
    for (size_t i = first; i < reports.size(); ++i) text += (text.empty() ? "" : "\n") + Clip(reports[i], LOG_LINE_CHARS);
    if (Text* t = _reportsText.get()) t->SetText(text);
}

// Finds nothing until the overlay has been refreshed once, as that is when buttons are made. If
// two actions share a name, the first one is returned.
engine::Button* DebugOverlay::FindButton(const std::string& name) const {
    for (const auto& b : _buttons)
        if (b.name == name) return b.button.get();
    return nullptr;
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::DebugOverlay)
