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
#include "game/framework/ui/SafeAreaBounds.h"
#include "game/framework/ui/WideScreenResize.h"

namespace hayfield {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;

GameObject* UiObject(const std::string& name, engine::Scene& scene, GameObject* parent) {
    GameObject* go = GameObject::Create(name, &scene);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

RectTransform* Stretch(GameObject* go, Vector2 offsetMin, Vector2 offsetMax) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsets(offsetMin, offsetMax);
    return rt;
}

GameObject* HudCanvas(const std::string& name, engine::Scene& scene, GameObject* parent, int sortingOrder, bool takesPresses) {
    GameObject* root = UiObject(name, scene, parent);
    root->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<WideScreenResize>();  // reads the weight just set as the scene's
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
    text->SetBestFit(true, fontSize * 0.4f);
    text->SetStyle(Text::TitleStyle(outline));
    text->SetRaycastTarget(false);
    return text;
}

Button* HudButton(const std::string& name, const std::string& label, engine::Color face, Vector2 size, float fontSize,
                  engine::Scene& scene, GameObject* parent) {
    GameObject* go = UiObject(name, scene, parent);
    Place(go, {0.5f, 0.5f}, {0, 0}, size);
    auto* image = go->AddComponent<engine::Image>();
    image->SetStyle(engine::Image::ButtonStyle(size.y * 0.33f));
    image->SetColor(face);
    auto* button = go->AddComponent<Button>();
    GameObject* textGo = UiObject("Label", scene, go);
    Stretch(textGo, {8, 10}, {-8, -4});
    auto* text = textGo->AddComponent<Text>();
    text->SetText(label);
    text->SetFontSize(fontSize);
    text->SetBestFit(true, 18);
    text->SetRaycastTarget(false);
    engine::TextStyle style;
    style.outlineWidth = 2;
    style.outlineColor = engine::Color(0, 0, 0, 0.35f);
    text->SetStyle(style);
    return button;
}

Button* SmallButton(const std::string& name, const std::string& label, engine::Color face, Vector2 anchor, Vector2 position,
                    engine::Scene& scene, GameObject* parent) {
    Button* button = HudButton(name, label, face, {190, 78}, 34, scene, parent);
    Place(button->gameObject(), anchor, position, {190, 78});
    return button;
}

}  // namespace hayfield
