// hayfield: the game. Windowed by default; --headless runs the same game on a fixed frame step.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = hayfield::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "hayfield: %s\n", error.c_str());
        return 2;
    }
    if (cl->version) {
        std::fputs(hayfield::VersionText(), stdout);
        return 0;
    }
    if (cl->help) {
        std::fputs(hayfield::CommandLineHelp(), stdout);
        return 0;
    }
    return hayfield::RunGame(*cl, argc > 0 ? argv[0] : "hayfield");
}
