#pragma once
// Small helpers the HUD and the in-game overlays build their screens with. Canvases are scaled
// from a 1080 x 1920 reference, halfway between fitting width and height.
#include <string>

#include "engine/core/math/Vector2.h"

namespace engine {
class GameObject;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

namespace hayfield::ui {

// An object with a RectTransform under `parent` (a root when null).
engine::GameObject* UiObject(const std::string& name, engine::Scene& scene, engine::GameObject* parent);
// Anchors, pivot and position at one point of the parent, with this size.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size);
// Fills the parent, inset by these offsets.
engine::RectTransform* Stretch(engine::GameObject* go, engine::Vector2 offsetMin = {},
                               engine::Vector2 offsetMax = {});
// A root canvas drawn at `sortingOrder`; with `takesTaps` it catches presses on its graphics.
engine::GameObject* Canvas(const std::string& name, engine::Scene& scene, int sortingOrder, bool takesTaps);
// A label filling `parent` in the title look (raycasts off, so it never takes a press).
engine::Text* TitleLabel(engine::GameObject* parent, engine::Scene& scene, const std::string& text,
                         float fontSize);

}  // namespace hayfield::ui
