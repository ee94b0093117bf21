// Layout and batching of the in-game HUD (a level label and two buttons) per frame, no GL.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "detail/UISystem.h"

using namespace engine;

namespace {

// Creates a UI object under parent and places it, returning its RectTransform so that the caller
// can add a graphic to the same object.
RectTransform* Element(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    return engine::ui::Place(engine::ui::CreateObject(name, parent), anchor, pos, size);
}

void AddButton(GameObject* canvas, const char* name, const char* caption, Vector2 anchor, Vector2 pos) {
    RectTransform* rt = Element(name, canvas, anchor, pos, {300, 130});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetStyle(Image::ButtonStyle());
    img->SetColor(Color::Hex(0x4cc45a));
    rt->gameObject()->AddComponent<Button>();
    // The caption sits on a child object, 20 units smaller each way than the 300 x 130 button, so
    // it is placed relative to the button.
    RectTransform* label = Element("Label", rt->gameObject(), {0.5f, 0.5f}, {0, 8}, {280, 110});
    auto* t = label->gameObject()->AddComponent<Text>();
    t->SetText(caption);
    t->SetFontSize(56);
    t->SetStyle(Text::TitleStyle());
}

// Only UISystem::Build is timed. The runtime is never stepped and the HUD does not change between
// iterations, so they all process the same input.
void BM_HudLayoutAndBatch(benchmark::State& state) {
    RuntimeOptions o;
    const char* assets = std::getenv("HF_ASSETS");
    // HF_ASSETS overrides the search, which otherwise starts from the path of the running
    // executable; /proc/self/exe is Linux-specific.
    o.assetRoot = assets ? assets : Resources::FindAssetRoot(std::filesystem::read_symlink("/proc/self/exe").c_str());
    o.dataDir = ":memory:";
    Runtime rt(o);
    auto* canvas = GameObject::Create("Hud");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
    canvas->AddComponent<GraphicRaycaster>();
    auto* level = Element("Level", canvas, {0.5f, 1}, {0, -100}, {900, 200})->gameObject()->AddComponent<Text>();
    level->SetText("LEVEL 12");
    level->SetFontSize(140);
    level->SetStyle(Text::TitleStyle());
    // The two buttons mirror each other: anchors at opposite ends of x, with offsets of 40 and
    // -40.
    AddButton(canvas, "Clear", "CLEAR", {0, 0}, {40, 40});
    AddButton(canvas, "Reset", "RESET", {1, 0}, {-40, 40});

    // One geometry object is reused by all builds, and the counters after the loop read what the
    // last build left in it.
    detail::UIGeometry geometry;
    auto& ui = detail::UISystem::Get();
    ui.Build(geometry);  // glyphs baked once, outside the measurement
    for (auto _ : state) {
        ui.Build(geometry);
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
    // Four vertices make a quad, so 400 vertices count as 100.
    state.counters["quads"] = static_cast<double>(geometry.vertices.size() / 4);
    state.counters["batches"] = static_cast<double>(geometry.batches.size());
}
BENCHMARK(BM_HudLayoutAndBatch);

}  // namespace
