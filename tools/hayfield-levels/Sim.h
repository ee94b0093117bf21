#pragma once
// The level tool's runs of the game's own simulation in a headless runtime: building a level,
// tapping movers and stepping frames until each tap has played out.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "game/board/level/Level.h"

namespace levels {

// `dataDir` empty: settings in memory only, so a tool run never touches a player's stored data.
engine::RuntimeOptions Options(const std::string& assets, const std::string& dataDir = {});

struct Report {
    std::string file;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    nlohmann::json extra = nlohmann::json::object();
};

// Format and data errors, and that a tap at every mover's screen position lands on it.
Report Check(engine::Runtime& rt, const std::string& file);
Report CheckLevel(engine::Runtime& rt, const hayfield::LevelData& level, const std::string& file);

struct Solution {
    bool solvable = false;
    bool verified = false;                      // the order, played on one board, cleared it
    std::vector<std::vector<std::string>> waves;  // every mover that leaves, round by round
    std::vector<std::string> order;             // the waves one after the other
    std::vector<std::string> stuck;             // movers that never leave
    std::vector<std::string> lost;              // movers that run off through a hedge when tapped
    std::vector<std::string> notes;
    int simulations = 0;
    double gameSeconds = 0;
    double seconds = 0;
};

// The shortest tap order, found round by round with the game's own simulation.
Solution SolveLevel(engine::Runtime& rt, const hayfield::LevelData& level);
Report Solve(engine::Runtime& rt, const std::string& file);

}  // namespace levels
