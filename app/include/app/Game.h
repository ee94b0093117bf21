#pragma once
// Starting the game from a parsed command line.
#include <string>

#include "app/CommandLine.h"

namespace hayfield {

// Runs the game to its end; the process exit status: 0 fine, 1 a level run that did not clear (or
// a start that failed), 3 a run whose input or output was refused (a bad --level file, an unreadable
// input script, a damaged asset, a file that cannot be written). Bad flags (2) never get here.
int RunGame(const CommandLine& cl, const std::string& argv0);

}  // namespace hayfield
