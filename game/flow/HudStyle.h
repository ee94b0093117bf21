#pragma once
// The HUD's look, shared by everything drawn over the board: UI objects, placement, the rounded
// buttons, panels and full-screen canvases.
#include <string>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/ui/Widgets.h"

namespace engine {
class GameObject;
class Scene;
class RectTransform;
class Button;
class Text;
}  // namespace engine

namespace hayfield {

// A UI object (with its RectTransform) in `scene`, under `parent` when given.
engine::GameObject* UiObject(const std::string& name, engine::Scene& scene, engine::GameObject* parent);
// Placement of UI objects: the engine's.
using engine::ui::Place;
using engine::ui::Stretch;
// A screen-space canvas scaled from 1080 x 1920, fitted to wide screens; with `takesPresses` its
// buttons receive the pointer.
engine::GameObject* HudCanvas(const std::string& name, engine::Scene& scene, engine::GameObject* parent, int sortingOrder,
                              bool takesPresses = true);
// A child filling the canvas, kept inside the screen's safe area.
engine::GameObject* SafeAreaChild(engine::Scene& scene, engine::GameObject* canvas);
// A small rounded button that stays out of the board's way: half-transparent until pressed.
engine::Button* SmallButton(const std::string& name, const std::string& label, engine::Color face, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Scene& scene, engine::GameObject* parent);
// A button of any size with a label in the HUD's lettering.
engine::Button* HudButton(const std::string& name, const std::string& label, engine::Color face, engine::Vector2 size,
                          float fontSize, engine::Scene& scene, engine::GameObject* parent);
// A text in the HUD's title lettering, filling `go`.
engine::Text* TitleText(engine::GameObject* go, const std::string& text, float fontSize, engine::Color outline);

}  // namespace hayfield
