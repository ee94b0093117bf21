/*
 * Builds UI objects from code: a bare object with a RectTransform, two ways to set its rectangle,
 * and a complete button with a label. Place and Stretch use the RectTransform without a null
 * check, so the object must already have one, as those from CreateObject do.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

GameObject* CreateObject(const std::string& name, GameObject* parent, Scene* scene) {
    GameObject* go = GameObject::Create(name, scene);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>();
    return go;
}

// One point serves as both anchors and as the pivot, so sizeDelta is the plain size. Anchor {1, 1}
// with position {-20, -20} puts the upper right corner 20 units inside the parent's.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

// The anchors sit on the parent's corners, so the rectangle follows its size. Offsets {10, 5} and
// {-10, -5} leave margins of 10 and 5.
RectTransform* Stretch(GameObject* go, Vector2 offsetMin, Vector2 offsetMax) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsets(offsetMin, offsetMax);
    return rt;
}

Button* CreateButton(const ButtonDef& def, GameObject* parent, Scene* scene, const char* labelName) {
    GameObject* go = CreateObject(def.name, parent, scene);
    Place(go, def.anchor, def.position, def.size);
    auto* image = go->AddComponent<Image>();
    image->SetStyle(Image::ButtonStyle(def.cornerRadius));
    image->SetColor(def.face);
    auto* button = go->AddComponent<Button>();
    GameObject* textGo = CreateObject(labelName, go, scene);
    Stretch(textGo, def.labelMin, def.labelMax);
    auto* text = textGo->AddComponent<Text>();
    text->SetText(def.label);
    text->SetFontSize(def.fontSize);
    text->SetBestFit(true, def.minFontSize);
    // Presses over the label must land on the button's image behind it.
    text->SetRaycastTarget(false);
    text->SetStyle(def.labelStyle);
    return button;
}

}  // namespace engine::ui
