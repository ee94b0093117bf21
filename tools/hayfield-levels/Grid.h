#pragma once
// The board read as a grid: who stands in whose lane, where each lane leaves the board and what
// the tap order looks like. A mover's ray only meets movers in its own row or column and, past
// the board, the guide of a road that starts at its lane's end, so this reading matches the
// game's simulation; the tool confirms it there (Sim.h).
#include <string>
#include <vector>

#include "game/board/level/Level.h"

namespace levels {

enum class Exit { Edge, Road, Lost };

struct Lane {
    std::vector<int> movers;  // every mover ahead, nearest first (indices into LevelData::movers)
    Exit exit = Exit::Lost;
    int road = -1;            // Exit::Road: index into LevelData::roads
    char edge = 'N';          // the edge the lane leaves by
    int grassAhead = 0;       // grass cells between the mover and the edge: its cut when it leaves
};

struct GridReading {
    std::vector<Lane> lanes;                 // per mover
    std::vector<std::vector<int>> waves;     // each wave: every mover that can leave, taken at once
    bool solvable = false;
    int rounds = 0;                          // waves.size() when solvable
    int chain = 0;                           // the longest run of movers each waiting for the one in front
    int bumpFirst = 0;                       // movers that bump when tapped on the fresh board
    int longestCut = 0;                      // the most grass a leaving mover cuts
    int mostTurns = 0;                       // the most turns along one chain of waits
    std::vector<int> stuck;                  // movers that never leave
    std::vector<std::string> features;       // short tags: road, open edges, queue, cross, deep, long cut...
    std::vector<int> roadUse;                // per road: movers that leave by it
    std::string edgeUse;                     // open edges some mover leaves by
};

constexpr int LONG_CUT = 7;  // cells of grass in one drive that make a long cut

GridReading Read(const hayfield::LevelData& level);

// "WxD", the board's outline; neighbours in the play order should differ in it.
std::string Shape(const hayfield::LevelData& level);
// Cells taken by the board, its roads and barns: what the camera has to show.
void Footprint(const hayfield::LevelData& level, float& width, float& depth);
// A key equal for two levels with the same map, exits and roads, also when one is the other mirrored.
std::string Canonical(const hayfield::LevelData& level);

}  // namespace levels
