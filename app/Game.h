#pragma once
// Starting the game from a parsed command line.
#include <string>

#include "app/CommandLine.h"

namespace hayfield {

// Runs the game to its end; the process exit status (0 fine, 1 a start, screenshot or level failure).
int RunGame(const CommandLine& cl, const std::string& argv0);

}  // namespace hayfield
