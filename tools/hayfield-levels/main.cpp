// hayfield-levels: checks, solves, rates and proposes level files with the game's own headless
// simulation.
//
//   hayfield-levels check FILE...      format and data errors, every mover reachable by a tap
//   hayfield-levels solve FILE...      the shortest tap order that clears the board
//   hayfield-levels rate FILE...       rounds, chain, bump share and features: the ramp, as a table
//   hayfield-levels generate OPTIONS   solvable candidates from a few parameters
//   --json                             one JSON object per file on stdout instead of text
//   --assets DIR                       asset folder (default: found from the program's place)
//   --data-dir DIR                     settings folder (default: in memory, nothing is stored)
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "Commands.h"
#include "Sim.h"

namespace {

std::string Join(const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}

int Usage(int status) {
    std::fprintf(status ? stderr : stdout,
                 "usage: hayfield-levels [--json] [--assets DIR] [--data-dir DIR] check FILE...\n"
                 "       hayfield-levels [--json] [--assets DIR] [--data-dir DIR] solve FILE...\n"
                 "       hayfield-levels [--json] [--assets DIR] [--data-dir DIR] rate FILE...\n"
                 "       hayfield-levels [--json] [--assets DIR] [--data-dir DIR] generate [--size WxD] [--movers N] [--rounds R]\n"
                 "           [--chain C] [--open EDGES] [--roads N|EDGES] [--features queue,cross,deep,long,bare,moveit,spiral]\n"
                 "           [--seed S] [--count K] [--name TEXT]\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string assets, dataDir, command;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (command == "generate") files.push_back(a);  // its own options
        else if (a == "--json") json = true;
        else if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--help" || a == "-h") return Usage(0);
        else if (command.empty() && (a == "check" || a == "solve" || a == "rate" || a == "generate")) command = a;
        else if (!a.empty() && a[0] == '-') return Usage(2);
        else files.push_back(a);
    }
    if (command.empty() || (files.empty() && command != "generate")) return Usage(2);
    if (assets.empty()) assets = engine::Resources::FindAssetRoot(argv[0]);
    if (assets.empty()) assets = "assets";

    engine::Runtime rt(levels::Options(assets, dataDir));
    if (command == "rate") return levels::RunRate(rt, files, json);
    if (command == "generate") return levels::RunGenerate(rt, files, json);

    int failed = 0;
    for (const std::string& file : files) {
        levels::Report r = command == "check" ? levels::Check(rt, file) : levels::Solve(rt, file);
        bool ok = r.errors.empty() && (command == "check" || r.extra.value("solvable", false));
        if (!ok) ++failed;
        if (json) {
            nlohmann::json j = r.extra;
            j["file"] = file;
            j["command"] = command;
            j["ok"] = ok;
            j["errors"] = r.errors;
            if (!r.notes.empty()) j["notes"] = r.notes;
            std::printf("%s\n", j.dump().c_str());
            continue;
        }
        for (const auto& e : r.errors) std::printf("%s\n", e.c_str());
        for (const auto& e : r.notes) std::printf("%s: note: %s\n", file.c_str(), e.c_str());
        if (command == "check") {
            if (r.errors.empty()) std::printf("%s: ok (%d movers)\n", file.c_str(), r.extra.value("movers", 0));
        } else if (r.extra.value("solvable", false)) {
            std::printf("%s: solution: %s (%d taps) in %.2f s\n", file.c_str(),
                        Join(r.extra["solution"].get<std::vector<std::string>>(), " ").c_str(), r.extra.value("taps", 0),
                        r.extra.value("seconds", 0.0));
        } else if (r.extra.contains("bound")) {
            std::printf("%s: no solution within %d taps (never leave: %s) in %.2f s\n", file.c_str(),
                        r.extra.value("bound", 0), Join(r.extra["stuck"].get<std::vector<std::string>>(), " ").c_str(),
                        r.extra.value("seconds", 0.0));
        }
    }
    return failed ? 1 : 0;
}
