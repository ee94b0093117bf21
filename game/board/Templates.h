#pragma once
// The board's object templates: mover, hay bale, goal area, road with its guide. Each builds a
// complete object tree (look, colliders, effects and wiring); they are registered as
// ObjectTemplates by name ("Mover", "HayBale", ...).
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace hayfield {

class Road;

namespace templates {

// Colours of the movers in order of their ids, so every mover is told apart at a glance.
engine::Color MoverColor(int index);
// A mover facing +z of `parent`, painted in `color`.
engine::GameObject* BuildMover(engine::Transform* parent, engine::Color color);
// Lets a built mover play its move-it scene: its driver stands ready beside it and a close
// camera waits, switched off, in front of it.
void EnableMoveIt(engine::GameObject* mover);
engine::GameObject* BuildHayBale(engine::Transform* parent);
// A goal area (trigger box) of the given size, with a look when `visible`.
engine::GameObject* BuildGoal(engine::Transform* parent, engine::Vector3 center, engine::Vector3 size, bool visible);
// A road along world points (the first where it leaves the board) with a guide at its start and
// a goal at its end.
Road* BuildRoad(engine::Transform* parent, const std::vector<engine::Vector3>& points, float width);
// Makes sure every template is registered (templates also register at load).
void RegisterAll();

}  // namespace templates
}  // namespace hayfield
