#pragma once
// Building UI in code: objects with a RectTransform, their placement, and styled buttons.
#include <string>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Scene;
}  // namespace engine

namespace engine::ui {

// A UI object (with its RectTransform) under `parent` when given, in `scene` (nullptr: the
// active scene).
GameObject* CreateObject(const std::string& name, GameObject* parent, Scene* scene = nullptr);
// Anchors and pivots `go` at `anchor`, at `position` from it, `size` big.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size);
// Fills the parent, inset by the offsets (lower left, upper right).
RectTransform* Stretch(GameObject* go, Vector2 offsetMin = {0, 0}, Vector2 offsetMax = {0, 0});

// A rounded button face with a centred label that shrinks to fit.
struct ButtonDef {
    std::string name = "Button";
    std::string label;
    Color face = Color::white();
    Vector2 anchor{0.5f, 0.5f}, position{0, 0}, size{200, 80};
    float cornerRadius = 26;
    float fontSize = 40;
    float minFontSize = 16;
    // The label's inset from the face (lower left, upper right): the face's lip sits below it.
    Vector2 labelMin{8, 10}, labelMax{-8, -4};
    TextStyle labelStyle;
};
// The button object is named def.name and its label child "Label" unless `labelName` says otherwise.
Button* CreateButton(const ButtonDef& def, GameObject* parent, Scene* scene = nullptr, const char* labelName = "Label");

}  // namespace engine::ui
