#pragma once
// Expands a level into a board subtree: ground and grass pieces, movers from the mover template
// with the level's settings, roads with their guides and goals, exits beyond open edges, and the
// board camera framing the whole board.
#include <string>
#include <vector>

#include "game/board/level/Level.h"

namespace engine { class GameObject; }

namespace hayfield {

class PuzzleBoard;
class Mover;

// Mover settings every level starts from (a level's "movers:" line and "mover X:" lines override).
const nlohmann::json& LevelMoverDefaults();
// What a mover named on a level's moveit: line gets on top, before the level's own settings.
const nlohmann::json& LevelMoveItDefaults();

// Builds the level below `board`'s object and wires the board. Returns false with `errors`
// ("file:line: what") when a setting cannot be applied; nothing of the level stays then.
bool BuildLevel(const LevelData& level, PuzzleBoard* board, std::vector<std::string>& errors);

// The movers a level built, in the order of their ids (A, B, ...).
std::vector<Mover*> LevelMovers(PuzzleBoard* board);

}  // namespace hayfield
