/*
 * Creates UI objects in code and lays them out through their RectTransform. UiObject is the base
 * step: Canvas and TitleLabel both start from it, and Place and Stretch work on the RectTransform
 * it adds, so an object made any other way needs one before it is passed to them. Place pins an
 * object of fixed size to one point of its parent, while Stretch ties its edges to the parent's.
 */
#include "game/flow/UiBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hayfield::ui {

using engine::GameObject;
using engine::RectTransform;

GameObject* UiObject(const std::string& name, engine::Scene& scene, GameObject* parent) {
    GameObject* go = GameObject::Create(name, &scene);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* Place(GameObject* go, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    // The pivot equals the anchor, so the position is the gap between matching points of object
    // and parent: anchor {1, 1} with position {-20, 0} leaves the right edge 20 units inside the
    // parent's.
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

RectTransform* Stretch(GameObject* go, engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsets(offsetMin, offsetMax);
    return rt;
}

GameObject* Canvas(const std::string& name, engine::Scene& scene, int sortingOrder, bool takesTaps) {
    GameObject* root = UiObject(name, scene, nullptr);
    root->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    if (takesTaps) root->AddComponent<engine::GraphicRaycaster>();
    return root;
}

engine::Text* TitleLabel(GameObject* parent, engine::Scene& scene, const std::string& text, float fontSize) {
    GameObject* go = UiObject("Label", scene, parent);
    Stretch(go);
    auto* label = go->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetBestFit(true, fontSize * 0.4f);
    label->SetStyle(engine::Text::TitleStyle());
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace hayfield::ui
