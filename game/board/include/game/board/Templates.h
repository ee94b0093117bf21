#pragma once
// The board's objects from their templates (assets/Templates/*.json): a mover in its colour, an
// exit area, a road along its points, a grass piece, and the ground's parts. Each copies its template and adds what the
// level decides (place, size, the road's course); the looks, colliders and wiring are data.
// Each returns nullptr and adds a message to `errors` when its template is missing or refused.
#include <string>
#include <vector>

#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace hayfield {

class Road;

namespace templates {

// A copy of template `name` under `parent`, moved by `offset` from the template's own place.
engine::GameObject* NewAt(const char* name, engine::Transform* parent, engine::Vector3 offset,
                          std::vector<std::string>& errors);
// Mover `index` of a level (its colour from Data/MoverPaint.json), facing +z of `parent`.
engine::GameObject* NewMover(engine::Transform* parent, int index, std::vector<std::string>& errors);
// Lets a built mover play its move-it scene: its driver stands ready beside it and a close
// camera ("MoveItCamera") waits, switched off, in front of it.
bool EnableMoveIt(engine::GameObject* mover, std::vector<std::string>& errors);
// A goal area (trigger box, no look) of the given size at `center`.
engine::GameObject* NewGoal(engine::Transform* parent, engine::Vector3 center, engine::Vector3 size,
                            std::vector<std::string>& errors);
// A road along world points (the first where it leaves the board) with a guide at its start and
// a barn at its end.
Road* NewRoad(engine::Transform* parent, const std::vector<engine::Vector3>& points, float width,
              std::vector<std::string>& errors);
// Grass piece `index`, `width` wide, at `at`.
engine::GameObject* NewPiece(engine::Transform* parent, engine::Vector3 at, float width, int index,
                             std::vector<std::string>& errors);

}  // namespace templates
}  // namespace hayfield
