#pragma once
// A level file: the compact text form a person writes by hand (see docs/levels.md).
//
//   name: Order Up
//   map:
//     . . ^ . .
//     . . ^ . .
//     > . . . .
//   open: N E
//   road: 5 1 -> 7 1 -> 8 4
//   grass: 0 0 4 1, 2 2 2 5
//   mover B: _moveSpeed 6
//   moveit: B
//
// Map cells: '.' grass, '_' bare ground, '^' '>' 'v' '<' a mover on grass facing north (+z),
// east (+x), south, west. Everything after '#' on a line is a comment.
// Movers get ids A, B, C ... in reading order (top row first, left to right).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math/Vector3.h"

namespace hayfield {

struct LevelMover {
    std::string id;
    int x = 0, z = 0;          // cell; x from the left, z from the bottom row
    char facing = 'N';         // N E S W
    nlohmann::json overrides = nlohmann::json::object();  // field name -> value
    nlohmann::json overrideLines = nlohmann::json::object();  // field name -> line it was set on
    bool moveIt = false;       // its driver can step out and complain (the move-it key)
    int line = 0;
};

struct LevelRoad {
    std::vector<engine::Vector3> points;  // in cell units (y 0), first point where the guide sits
    int line = 0;
};

// Where grass grows: as the map's cells say ('.' grass, '_' bare), everywhere, nowhere, or only
// inside rectangles of cells ("grass:" line).
enum class GrassCover { Map, All, None, Rects };

struct GrassRect {
    int x0, z0, x1, z1;  // cells, inclusive
};

struct LevelData {
    std::string file;
    std::string name;
    int width = 0, depth = 0;           // cells
    std::vector<std::string> cells;     // depth rows, row 0 the bottom row
    GrassCover grass = GrassCover::Map;
    std::vector<GrassRect> grassRects;  // GrassCover::Rects
    std::vector<LevelMover> movers;
    std::vector<LevelRoad> roads;
    std::string open;                   // edges with an exit beyond them: any of N E S W
    float pieceWidth = 0.5f;
    float cameraPitch = 58.0f;          // degrees down from the horizon
    float cameraFov = 40.0f;
    float cameraMargin = 1.0f;          // extra cells around the board in view
    nlohmann::json moverDefaults = nlohmann::json::object();      // from "movers:" lines
    nlohmann::json moverDefaultLines = nlohmann::json::object();  // field name -> line

    bool HasGrass(int x, int z) const;
    // The world position of a cell's centre (the board is centred on the origin).
    engine::Vector3 CellCenter(float x, float z) const;
};

// What a level may ask for. A phone in portrait shows about 16 cells across at a tappable size
// (some 60 pixels each on a 1080-pixel screen), and a board deeper than it is wide fits ~24 rows.
struct LevelLimits {
    static constexpr int MAX_WIDTH = 16;
    static constexpr int MAX_DEPTH = 24;
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;
    static constexpr size_t MAX_ROADS = 32;
    static constexpr size_t MAX_ROAD_POINTS = 64;
    static constexpr size_t MAX_GRASS_RECTS = 64;
    static constexpr float MAX_COORDINATE = 1000;  // road points and numbers, in cells
};

// Parses level text; on failure returns nullopt and fills `errors` with "file:line: what".
std::optional<LevelData> ParseLevel(const std::string& text, const std::string& file, std::vector<std::string>& errors);
std::optional<LevelData> LoadLevelFile(const std::string& path, std::vector<std::string>& errors);

}  // namespace hayfield
