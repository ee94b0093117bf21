#pragma once
// The tool's commands beyond check and solve; each returns the program's exit status.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace levels {

// The ramp: rounds, chain, bump share, movers and features of each level, in the order given.
int RunRate(engine::Runtime& rt, const std::vector<std::string>& files, bool json);

// Solvable candidates from a few parameters, confirmed with the simulation; `args` are the
// words after "generate". Returns 2 for bad parameters.
int RunGenerate(engine::Runtime& rt, const std::vector<std::string>& args, bool json);

}  // namespace levels
