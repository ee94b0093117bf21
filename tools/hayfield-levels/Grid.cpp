/*
 * Works out from a level's map alone how the board plays, without running the simulation. Read
 * follows each mover's lane to the border, peels the movers off in waves, and then derives chains,
 * turns and feature tags from the same lanes. Those later figures follow only the nearest mover of
 * each lane, so the order in which a lane is filled matters. Canonical and Footprint work on the
 * level directly and serve to spot repeated boards and to measure the space a level takes.
 */
#include "Grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace levels {

using hayfield::LevelData;

namespace {

// North is towards larger z, so row 0 is the south edge. The facing must be one of N, E, S and W:
// with both steps zero, the lane walk in Read would never leave its cell.
void Step(char facing, int& dx, int& dz) {
    dx = facing == 'E' ? 1 : facing == 'W' ? -1 : 0;
    dz = facing == 'N' ? 1 : facing == 'S' ? -1 : 0;
}

// Opposite facings such as N and S are not perpendicular, so Read counts them as a queue.
bool Perpendicular(char a, char b) {
    auto vertical = [](char f) { return f == 'N' || f == 'S'; };
    return vertical(a) != vertical(b);
}

// The edge and lane a road's guide sits at, or false when it lies in no lane.
bool RoadExit(const LevelData& level, const hayfield::LevelRoad& road, char& edge, int& index) {
    const auto& p = road.points.front();
    const float w = static_cast<float>(level.width), d = static_cast<float>(level.depth);
    float along;
    // Cells are centred on whole numbers, so the board ends half a cell beyond its last row or
    // column. North and south are tested first and win for a point beyond a corner; whatever fits
    // none of the tests counts as west.
    if (p.z > d - 0.5f) edge = 'N', along = p.x;
    else if (p.z < -0.5f) edge = 'S', along = p.x;
    else if (p.x > w - 0.5f) edge = 'E', along = p.z;
    else edge = 'W', along = p.z;
    // Rounds to the nearest lane, and the test below refuses points too far from its centre: 2.3
    // belongs to lane 2, but 2.5 rounds to 3 and is half a cell off, so it meets no lane.
    index = static_cast<int>(std::lround(along));
    const int n = edge == 'N' || edge == 'S' ? level.width : level.depth;
    // The guide is 0.9 cells across: a lane meets it when it is close to the lane's centre.
    return std::fabs(along - static_cast<float>(index)) < 0.45f && index >= 0 && index < n;
}

}  // namespace

// The steps build on each other: lanes first, then waves, then the figures and tags. Movers must
// stand inside the board, because their cells index the lookup table unchecked.
GridReading Read(const LevelData& level) {
    GridReading g;
    const int n = static_cast<int>(level.movers.size());
    std::vector<int> at(static_cast<size_t>(level.width * level.depth), -1);
    for (int i = 0; i < n; ++i) at[static_cast<size_t>(level.movers[i].z * level.width + level.movers[i].x)] = i;

    g.lanes.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto& m = level.movers[static_cast<size_t>(i)];
        Lane& lane = g.lanes[static_cast<size_t>(i)];
        int dx, dz;
        Step(m.facing, dx, dz);
        int x = m.x + dx, z = m.z + dz;
        for (; x >= 0 && z >= 0 && x < level.width && z < level.depth; x += dx, z += dz) {
            // Walking outwards from the mover puts the nearest one first, and the code below
            // relies on front() being the one it waits for.
            if (int o = at[static_cast<size_t>(z * level.width + x)]; o >= 0) lane.movers.push_back(o);
            if (level.HasGrass(x, z)) ++lane.grassAhead;
        }
        lane.edge = m.facing;
        const int index = dz != 0 ? m.x : m.z;
        // The first road that matches the lane wins. The open edge is looked at only if none did,
        // so a lane with both counts as leaving by the road.
        for (size_t r = 0; r < level.roads.size() && lane.exit == Exit::Lost; ++r) {
            char edge;
            int ri;
            if (RoadExit(level, level.roads[r], edge, ri) && edge == m.facing && ri == index) {
                lane.exit = Exit::Road;
                lane.road = static_cast<int>(r);
            }
        }
        if (lane.exit == Exit::Lost && level.open.find(m.facing) != std::string::npos) lane.exit = Exit::Edge;
    }

    // Waves: every mover whose lane is empty and leads out leaves; leaving only frees lanes.
    std::vector<bool> gone(static_cast<size_t>(n), false);
    int left = n;
    for (;;) {
        std::vector<int> wave;
        // Movers are marked as gone only after the whole wave is gathered, so one freed by this
        // wave leaves in the next. Three movers in a row, all facing an open east edge, take three
        // waves, the eastmost first.
        for (int i = 0; i < n; ++i) {
            if (gone[static_cast<size_t>(i)]) continue;
            const Lane& lane = g.lanes[static_cast<size_t>(i)];
            bool clear = std::all_of(lane.movers.begin(), lane.movers.end(), [&](int o) { return gone[static_cast<size_t>(o)]; });
            if (clear && lane.exit != Exit::Lost) wave.push_back(i);
        }
        // An empty wave means that everyone has left or that the rest can never leave. A board
        // without movers ends here at once and counts as solvable in 0 rounds.
        if (wave.empty()) break;
        for (int i : wave) gone[static_cast<size_t>(i)] = true;
        left -= static_cast<int>(wave.size());
        g.waves.push_back(wave);
    }
    g.solvable = left == 0;
    g.rounds = g.solvable ? static_cast<int>(g.waves.size()) : 0;
    for (int i = 0; i < n; ++i)
        if (!gone[static_cast<size_t>(i)]) g.stuck.push_back(i);

    // Chain: each mover waits for the first one in its lane; the longest such run, in movers.
    std::vector<int> memo(static_cast<size_t>(n), 0);
    std::function<int(int, int)> chainOf = [&](int i, int depth) -> int {
        if (depth > n) return 0;  // a ring of movers facing each other: no chain, never solvable
        if (memo[static_cast<size_t>(i)]) return memo[static_cast<size_t>(i)];
        const Lane& lane = g.lanes[static_cast<size_t>(i)];
        int c = 1 + (lane.movers.empty() ? 0 : chainOf(lane.movers.front(), depth + 1));
        return memo[static_cast<size_t>(i)] = c;
    };
    bool queue = false, cross = false, deep = false;
    g.roadUse.assign(level.roads.size(), 0);
    for (int i = 0; i < n; ++i) {
        g.chain = std::max(g.chain, chainOf(i, 0));
        const Lane& lane = g.lanes[static_cast<size_t>(i)];
        if (!lane.movers.empty()) {
            ++g.bumpFirst;
            char me = level.movers[static_cast<size_t>(i)].facing;
            char front = level.movers[static_cast<size_t>(lane.movers.front())].facing;
            if (Perpendicular(me, front)) cross = true;
            else queue = true;
        }
        // Counts movers of any facing, while the queue and cross tags above look only at the
        // nearest one.
        if (lane.movers.size() >= 2) deep = true;
        if (lane.exit == Exit::Road) ++g.roadUse[static_cast<size_t>(lane.road)];
        if (lane.exit == Exit::Edge && g.edgeUse.find(lane.edge) == std::string::npos) g.edgeUse += lane.edge;
        // A mover whose lane leads nowhere never drives off, so its grass does not count as a cut.
        if (lane.exit != Exit::Lost) g.longestCut = std::max(g.longestCut, lane.grassAhead);
    }

    if (!level.roads.empty()) g.features.push_back(level.roads.size() == 1 ? "road" : fmt::format("{} roads", level.roads.size()));
    for (const auto& r : level.roads) {
        char edge;
        int index;
        if (RoadExit(level, r, edge, index) && (edge == 'E' || edge == 'W')) {
            g.features.push_back("side road");
            break;
        }
    }
    if (!level.open.empty()) {
        std::string edges;
        // Edges are listed in the fixed order N E S W, so a level that writes them as "WN" still
        // gets the tag "open NW".
        for (char e : std::string("NESW"))
            if (level.open.find(e) != std::string::npos) edges += e;
        g.features.push_back(edges.size() == 4 ? "open all round" : "open " + edges);
    } else {
        g.features.push_back("roads only");
    }
    if (queue) g.features.push_back("queue");
    if (cross) g.features.push_back("cross");
    if (deep) g.features.push_back("deep lane");
    // A spiral: a chain of waits that turns three or more times, round the corners of the field.
    std::vector<int> turns(static_cast<size_t>(n), -1);
    std::function<int(int, int)> turnsOf = [&](int i, int depth) -> int {
        if (depth > n) return 0;
        if (turns[static_cast<size_t>(i)] >= 0) return turns[static_cast<size_t>(i)];
        const Lane& lane = g.lanes[static_cast<size_t>(i)];
        int t = 0;
        if (!lane.movers.empty()) {
            int next = lane.movers.front();
            // Each change of facing along the waits adds one. A mover facing E that waits for one
            // facing N, then W, then S makes three turns, which is enough for the tag.
            t = turnsOf(next, depth + 1) + (level.movers[static_cast<size_t>(i)].facing != level.movers[static_cast<size_t>(next)].facing);
        }
        return turns[static_cast<size_t>(i)] = t;
    };
    for (int i = 0; i < n; ++i) g.mostTurns = std::max(g.mostTurns, turnsOf(i, 0));
    if (g.mostTurns >= 3) g.features.push_back("spiral");
    // Whole numbers avoid rounding: on a 5x6 board the limit is 1350, so 14 movers count as packed
    // and 13 do not.
    if (n >= 6 && n * 100 >= 45 * level.width * level.depth) g.features.push_back("packed");
    if (g.longestCut >= LONG_CUT) g.features.push_back("long cut");
    if (std::any_of(level.movers.begin(), level.movers.end(), [](const auto& m) { return m.moveIt; })) g.features.push_back("move-it");
    bool bare = false;
    for (int z = 0; z < level.depth && !bare; ++z)
        for (int x = 0; x < level.width && !bare; ++x) bare = !level.HasGrass(x, z);
    if (bare) g.features.push_back("bare");
    return g;
}

std::string Shape(const LevelData& level) { return fmt::format("{}x{}", level.width, level.depth); }

void Footprint(const LevelData& level, float& width, float& depth) {
    // The border lies half a cell outside the outer cell centres, so a 5x6 board without roads
    // measures exactly 5 by 6. A road that reaches z = 8 stretches the depth to 9.1.
    float x0 = -0.5f, x1 = static_cast<float>(level.width) - 0.5f;
    float z0 = -0.5f, z1 = static_cast<float>(level.depth) - 0.5f;
    for (const auto& r : level.roads)
        for (const auto& p : r.points) {
            // The barn's yard is 1.2 cells square; road points elsewhere are the ribbon's middle.
            x0 = std::min(x0, p.x - 0.6f), x1 = std::max(x1, p.x + 0.6f);
            z0 = std::min(z0, p.z - 0.6f), z1 = std::max(z1, p.z + 0.6f);
        }
    width = x1 - x0;
    depth = z1 - z0;
}

std::string Canonical(const LevelData& level) {
    auto key = [&](bool mirror) {
        std::string k = Shape(level) + "|";
        for (int z = 0; z < level.depth; ++z) {
            for (int x = 0; x < level.width; ++x) {
                const int sx = mirror ? level.width - 1 - x : x;
                char c = level.cells[static_cast<size_t>(z)][static_cast<size_t>(sx)];
                // Mirroring left to right also turns the arrows for east and west round; the open
                // edges below are swapped the same way.
                if (mirror) c = c == '<' ? '>' : c == '>' ? '<' : c;
                if (c == '.' || c == '_') c = level.HasGrass(sx, z) ? '.' : '_';
                k += c;
            }
            k += '/';
        }
        std::string open;
        for (char e : std::string("NESW"))
            if (level.open.find(e) != std::string::npos) open += mirror && (e == 'E' || e == 'W') ? (e == 'E' ? 'W' : 'E') : e;
        // Sorted after the swap, since mirroring can change the order of the letters. The roads
        // are sorted as well, so the order they are listed in does not matter.
        std::sort(open.begin(), open.end());
        k += "|" + open + "|";
        std::vector<std::string> rs;
        for (const auto& r : level.roads) {
            const auto& p = r.points.front();
            // A road enters the key by its first point only, to one decimal. On a board 5 wide, a
            // start at x = 1 mirrors to x = 3.
            rs.push_back(fmt::format("{:.1f},{:.1f}", mirror ? static_cast<float>(level.width - 1) - p.x : p.x, p.z));
        }
        std::sort(rs.begin(), rs.end());
        for (auto& s : rs) k += s + ";";
        return k;
    };
    // A level and its mirror image produce the same two keys in opposite roles, so the smaller one
    // is the same for both.
    return std::min(key(false), key(true));
}

}  // namespace levels
