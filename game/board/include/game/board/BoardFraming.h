#pragma once
// Framing a board for the screen it is played on: the points a player must see, and the camera
// position that shows all of them inside a part of the screen.
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace hayfield {

class PuzzleBoard;

// The field, the corners of every mover's look, the edges of every road and the barns at their ends.
std::vector<engine::Vector3> FramingPoints(const PuzzleBoard& board);

// Where a camera of this rotation and vertical field of view (degrees), on a screen of this aspect,
// shows every point inside `band` (viewport fractions, origin bottom left) from as close as it can.
// Along the axis with room to spare the points are centred in the band.
engine::Vector3 FitCameraPosition(const std::vector<engine::Vector3>& points, engine::Quaternion rotation,
                                  float verticalFov, float aspect, engine::Rect band);

}  // namespace hayfield
