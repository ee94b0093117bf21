/*
 * Small builders that give the HUD one look, each adding components to a fresh or given object and
 * returning what the caller needs next. Canvases share one reference resolution, so sizes and font
 * sizes elsewhere are in those units and not in screen pixels. SmallButton builds on HudButton,
 * which passes a filled-in definition to the engine's own button builder.
 */
#include "HudStyle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/framework/ui/SafeAreaBounds.h"
#include "game/framework/ui/WideScreenResize.h"

namespace hayfield {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;

GameObject* UiObject(const std::string& name, engine::Scene& scene, GameObject* parent) {
    return engine::ui::CreateObject(name, parent, &scene);
}

GameObject* HudCanvas(const std::string& name, engine::Scene& scene, GameObject* parent, int sortingOrder, bool takesPresses) {
    GameObject* root = UiObject(name, scene, parent);
    // A higher order draws on top: the finish screen's 30 covers the clear banner's 15.
    root->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    // Halfway between matching width and matching height, so both dimensions weigh equally in the
    // scale.
    scaler->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<WideScreenResize>();  // reads the weight just set as the scene's
    // Without a raycaster the canvas is display only, and presses pass to whatever lies below it.
    if (takesPresses) root->AddComponent<engine::GraphicRaycaster>();
    return root;
}

GameObject* SafeAreaChild(engine::Scene& scene, GameObject* canvas) {
    GameObject* safe = UiObject("SafeArea", scene, canvas);
    Stretch(safe);
    safe->AddComponent<SafeAreaBounds>();  // fits the anchors just set
    return safe;
}

Text* TitleText(GameObject* go, const std::string& label, float fontSize, engine::Color outline) {
    auto* text = go->AddComponent<Text>();
    text->SetText(label);
    text->SetFontSize(fontSize);
    // Long labels shrink to no less than 40 percent of the asked size, so a 100-unit title stops
    // at 40.
    text->SetBestFit(true, fontSize * 0.4f);
    text->SetStyle(Text::TitleStyle(outline));
    // The lettering must not catch the pointer, as it often lies over a button or the board.
    text->SetRaycastTarget(false);
    return text;
}

Button* HudButton(const std::string& name, const std::string& label, engine::Color face, Vector2 size, float fontSize,
                  engine::Scene& scene, GameObject* parent) {
    engine::TextStyle lettering;
    lettering.outlineWidth = 2;
    lettering.outlineColor = engine::Color(0, 0, 0, 0.35f);
    // The corner radius follows the height to keep buttons of different sizes alike: a height of
    // 78 gives about 25.7. Labels may shrink to 18, so fontSize should not be below that.
    const engine::ui::ButtonDef def{.name = name, .label = label, .face = face, .size = size, .cornerRadius = size.y * 0.33f,
                                    .fontSize = fontSize, .minFontSize = 18, .labelStyle = lettering};
    return engine::ui::CreateButton(def, parent, &scene);
}

Button* SmallButton(const std::string& name, const std::string& label, engine::Color face, Vector2 anchor, Vector2 position,
                    engine::Scene& scene, GameObject* parent) {
    Button* button = HudButton(name, label, face, {190, 78}, 34, scene, parent);
    // HudButton sets no anchor or position, so the button is placed here; the size has to match
    // the one passed above, from which the corners were derived.
    Place(button->gameObject(), anchor, position, {190, 78});
    return button;
}

}  // namespace hayfield
