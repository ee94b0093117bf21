// hayfield-levels rate: the figures of each level, side by side, so the ramp can be read.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "Commands.h"
#include "Grid.h"
#include "Sim.h"

namespace levels {

namespace {

std::string Join(const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}

// Returns a set so that two waves can be compared without regard to the order of their movers.
std::set<std::string> Ids(const hayfield::LevelData& level, const std::vector<int>& movers) {
    std::set<std::string> s;
    for (int i : movers) s.insert(level.movers[static_cast<size_t>(i)].id);
    return s;
}

// What counts as a new idea: the features, with open edges counted rather than named.
std::string IdeaOf(const std::string& feature) {
    // The five characters of "open " are taken off and each remaining letter is an edge: "open NE"
    // becomes "2 open edges". A level open to the east is therefore no new idea after one open to
    // the north.
    if (feature.rfind("open ", 0) == 0 && feature != "open all round") {
        size_t edges = feature.size() - 5;
        return edges == 1 ? "open edge" : fmt::format("{} open edges", edges);
    }
    return feature;
}

}  // namespace

// Goes through the files in order and carries three things from one to the next: the last shape,
// the boards seen and the ideas met. The marks and notes therefore depend on the order of the
// arguments.
int RunRate(engine::Runtime& rt, const std::vector<std::string>& files, bool json) {
    int failed = 0;
    std::string previousShape;
    std::map<std::string, std::string> seen;  // canonical map -> first file with it
    std::set<std::string> ideas;              // ideas met in the levels so far
    if (!json)
        std::printf("%3s  %-24s %-5s %-9s %6s %6s %-12s %5s %5s  %s\n", "#", "level", "size", "fits", "movers", "rounds", "",
                    "chain", "bump", "features");
    int row = 0;
    for (const std::string& file : files) {
        ++row;
        std::vector<std::string> errors, notes;
        auto level = hayfield::LoadLevelFile(file, errors);
        nlohmann::json j = {{"file", file}, {"command", "rate"}};
        const std::string stem = std::filesystem::path(file).stem().string();
        if (!level) {
            ++failed;
            j["ok"] = false;
            j["errors"] = errors;
            if (json) std::printf("%s\n", j.dump().c_str());
            else for (auto& e : errors) std::printf("%s\n", e.c_str());
            // With no shape to compare, the next level is not reported as repeating the one before
            // the unreadable file.
            previousShape.clear();
            continue;
        }
        GridReading g = Read(*level);
        Solution s = SolveLevel(rt, *level);
        notes = s.notes;
        const int n = static_cast<int>(level->movers.size());
        const int rounds = s.solvable ? static_cast<int>(s.waves.size()) : 0;
        // Whoever is not in the first wave bumps when tapped on the fresh board. Without any wave
        // nobody can leave, so all n movers count.
        const int bumps = s.waves.empty() ? n : n - static_cast<int>(s.waves.front().size());
        const double bumpShare = n ? static_cast<double>(bumps) / n : 0.0;
        // Entries in errors make the level fail, while those in notes are only printed and leave
        // the exit status alone.
        if (!s.solvable) errors.push_back(fmt::format("{}: no solution (never leave: {})", file, Join(s.stuck, " ")));
        else if (!s.verified) errors.push_back(fmt::format("{}: the order found does not clear the board when played in one go", file));
        // The grid reading and the game should agree wave by wave; a difference is worth a look.
        bool agree = g.solvable == s.solvable && g.waves.size() == s.waves.size();
        // The loop stops at the first wave that differs. Waves are compared by mover ids, because
        // the grid reading holds indices and the solution holds names.
        for (size_t w = 0; agree && w < g.waves.size(); ++w)
            agree = Ids(*level, g.waves[w]) == std::set<std::string>(s.waves[w].begin(), s.waves[w].end());
        if (!agree) notes.push_back(fmt::format("the lanes read from the map give {} rounds, the game {}", g.rounds, rounds));
        for (size_t r = 0; r < g.roadUse.size(); ++r)
            if (!g.roadUse[r]) notes.push_back(fmt::format("no mover takes the road of line {}", level->roads[r].line));
        for (char e : level->open)
            if (g.edgeUse.find(e) == std::string::npos) notes.push_back(fmt::format("no mover leaves by the open edge {}", e));

        const std::string shape = Shape(*level);
        const bool sameShape = shape == previousShape;
        previousShape = shape;
        const std::string key = Canonical(*level);
        std::string duplicateOf;
        // The first file with a board stays in the map, so every later copy is reported against
        // that one.
        if (auto it = seen.find(key); it != seen.end()) duplicateOf = it->second;
        else seen[key] = file;
        float fw, fd;
        Footprint(*level, fw, fd);

        // First appearances in the set are marked: the ramp of ideas next to the ramp of rounds.
        std::vector<std::string> newIdeas, shown;
        for (const std::string& f : g.features) {
            // The insert reports true only the first time an idea appears. The shown list keeps
            // the full tag, so "open N" appears as "+open N" although it is remembered as "open
            // edge".
            bool fresh = ideas.insert(IdeaOf(f)).second;
            if (fresh) newIdeas.push_back(f);
            shown.push_back((fresh ? "+" : "") + f);
        }

        const bool ok = errors.empty();
        if (!ok) ++failed;
        // In this mode each file yields one JSON object on its own line, including files that
        // failed to load, so the output can be read line by line.
        if (json) {
            j["ok"] = ok;
            j["errors"] = errors;
            j["name"] = level->name;
            j["size"] = {level->width, level->depth};
            j["footprint"] = {fw, fd};
            j["movers"] = n;
            j["rounds"] = rounds;
            j["chain"] = g.chain;
            j["bumpShare"] = bumpShare;
            j["longestCut"] = g.longestCut;
            j["features"] = g.features;
            j["newIdeas"] = newIdeas;
            j["solution"] = s.order;
            j["waves"] = s.waves;
            j["verified"] = s.verified;
            j["sameShapeAsPrevious"] = sameShape;
            j["duplicateOf"] = duplicateOf;
            if (!notes.empty()) j["notes"] = notes;
            std::printf("%s\n", j.dump().c_str());
            continue;
        }
        // The bar shows the rounds as a small chart down the table. It stops at 12 marks to fit
        // its column; the number beside it is not capped.
        std::string bar(static_cast<size_t>(std::min(rounds, 12)), '#');
        std::printf("%3d  %-24.24s %-5s %-9s %6d %6d %-12s %5d %4.0f%%  %s\n", row, stem.c_str(), shape.c_str(),
                    fmt::format("{:.1f}x{:.1f}", fw, fd).c_str(), n, rounds, bar.c_str(), g.chain, bumpShare * 100,
                    Join(shown, ", ").c_str());
        for (auto& e : errors) std::printf("     error: %s\n", e.c_str());
        for (auto& e : notes) std::printf("     note: %s\n", e.c_str());
        if (sameShape) std::printf("     note: the same shape (%s) as the level before\n", shape.c_str());
        if (!duplicateOf.empty()) std::printf("     note: the same board as %s\n", duplicateOf.c_str());
    }
    if (!json) std::printf("(+: the first level with that feature)\n");
    // One failed level is enough for status 1, but the remaining files are still rated first.
    return failed ? 1 : 0;
}

}  // namespace levels
