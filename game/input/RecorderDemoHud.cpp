/*
 * Builds a small canvas with a line of key hints and a status line, then keeps the status in step
 * with the UserMouseRecorder on the same object. Start must run first: it finds the recorder and
 * makes the label that Update writes to. Update picks one message each frame from the recorder's
 * state.
 */
#include "RecorderDemoHud.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/input/UserMouseRecorder.h"

namespace hayfield {

namespace {
// Anchors and pivot sit at the top centre, so y is the label's top edge, counted negative
// downwards. The key line at -60 with height 110 ends at -170, and the status line starts just
// below it at -180. Raycasts are off so the labels do not catch presses meant for the scene.
engine::Text* Label(engine::Scene* scene, engine::GameObject* canvas, const char* name, float y, float height, int size) {
    auto* go = engine::GameObject::Create(name, scene);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0.5f, 1});
    rt->SetAnchorMax({0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, y});
    rt->SetSizeDelta({1000, height});
    auto* t = go->AddComponent<engine::Text>();
    t->SetFontSize(size);
    t->SetBestFit(true, size / 2);
    t->SetStyle(engine::Text::TitleStyle());
    t->SetRaycastTarget(false);
    return t;
}
}  // namespace

void RecorderDemoHud::Start() {
    _recorder = GetComponent<UserMouseRecorder>();
    engine::Scene* scene = gameObject()->scene();
    auto* canvas = engine::GameObject::Create("RecorderHud", scene);
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(10);
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    Label(scene, canvas, "Keys", -60, 110, 72)->SetText("Q  record    P  replay");
    _status = Label(scene, canvas, "Status", -180, 80, 44);
    // Read once, so this is the newest file from before this session; later saves show through
    // lastRecordPath().
    _newestOnDisk = std::filesystem::path(UserMouseRecorder::NewestRecordFile()).filename().string();
    // Fills the status line at once instead of leaving it blank until the first regular update.
    Update();
}

void RecorderDemoHud::Update() {
    if (!_status) return;
    MouseRecorderInputStrategy* rec = _recorder ? _recorder->mouseRecorder() : nullptr;
    std::string line;
    // This case must come first: rec is also null when there is no UserMouseRecorder, and the
    // later cases dereference _recorder.
    if (!rec) {
        line = "the recorder is off (developer mode only)";
    } else if (rec->IsRecording()) {
        line = fmt::format("recording: {} frames", rec->clickRecorder().GetRecords().size());
    } else if (rec->IsSimulating()) {
        line = fmt::format("replaying {} frames", rec->clickRecorder().GetRecords().size());
    } else if (!_recorder->lastRecordPath().empty()) {
        line = "saved " + std::filesystem::path(_recorder->lastRecordPath()).filename().string();
    } else {
        line = _newestOnDisk.empty() ? "no recording yet" : "P replays " + _newestOnDisk;
    }
    if (line != _status->text()) _status->SetText(line);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::RecorderDemoHud)
