// hayfield-levels generate: proposes solvable boards from a few parameters. A hill climb over
// the grid reading (Grid.h) looks for a board with the asked-for figures; every candidate it
// prints has then been solved and replayed with the game's own simulation and checked for taps.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <random>
#include <set>

#include "Commands.h"
#include "Grid.h"
#include "Sim.h"

namespace levels {

using engine::Vector3;
using hayfield::LevelData;

namespace {

// The defaults stand in for any option left out: a run without arguments asks for one 5x6 board
// with six movers, no roads and the whole north edge open.
struct Params {
    int width = 5, depth = 6, movers = 6;
    int rounds = 0, chain = 0;  // 0: any
    int roads = 0;
    std::string roadEdges;  // the edges the roads leave by, when given; else chosen
    std::string open = "N";
    std::set<std::string> features;  // queue cross deep long bare moveit spiral
    unsigned seed = 1;
    int count = 1;
    std::string name = "Generated";
};

// The words take effect in different places: Fresh lays the patch for bare, ToText writes the line
// for moveit, and Score penalises boards that lack one of the others. A new word needs such a
// place too, and the error text in ParseParams repeats this list.
const std::set<std::string> FEATURES = {"queue", "cross", "deep", "long", "bare", "moveit", "spiral"};

// The index is a column when the edge is N or S and a row when it is E or W.
struct RoadExit {
    char edge;
    int index;
};

// The search's working form, which ToLevel turns into a level. Entries of exits and roads at the
// same position describe the same road. Mutate copies both unchanged, so roads change only when
// Fresh starts over.
struct Board {
    std::vector<std::string> rows;  // rows[z], z = 0 the bottom row: '.', '_' or a facing N E S W
    std::vector<RoadExit> exits;
    std::vector<std::vector<Vector3>> roads;
};

bool IsMover(char c) { return c == 'N' || c == 'E' || c == 'S' || c == 'W'; }

char MapChar(char c) {
    switch (c) {
        case 'N': return '^';
        case 'E': return '>';
        case 'S': return 'v';
        case 'W': return '<';
        default: return c;
    }
}

// A road that leaves by `edge` at lane `index` and bends back towards the board's middle, so
// its barn stays close to the board (a portrait screen has little room at the sides).
std::vector<Vector3> RoadPoints(const Params& p, RoadExit e) {
    const float i = static_cast<float>(e.index), w = static_cast<float>(p.width), d = static_cast<float>(p.depth);
    // The sign points at the middle: on a board 5 wide the middle is column 2, so lanes 0 and 1
    // bend right and lanes 2 to 4 bend left. On a 5x6 board, north lane 1 gives (1, 6), (1, 7) and
    // (2.2, 8) in x and z.
    const float sx = i < (w - 1) * 0.5f ? 1.0f : -1.0f, sz = i < (d - 1) * 0.5f ? 1.0f : -1.0f;
    switch (e.edge) {
        case 'N': return {{i, 0, d}, {i, 0, d + 1}, {i + sx * 1.2f, 0, d + 2}};
        case 'S': return {{i, 0, -1}, {i, 0, -2}, {i + sx * 1.2f, 0, -3}};
        case 'E': return {{w, 0, i}, {w + 0.9f, 0, i + sz * 0.5f}, {w + 1.1f, 0, i + sz * 2}};
        default: return {{-1, 0, i}, {-1.9f, 0, i + sz * 0.5f}, {-2.1f, 0, i + sz * 2}};
    }
}

LevelData ToLevel(const Params& p, const Board& b) {
    LevelData l;
    l.width = p.width;
    l.depth = p.depth;
    l.open = p.open;
    for (const std::string& row : b.rows) {
        std::string cells = row;
        for (char& c : cells) c = IsMover(c) ? MapChar(c) : c;
        l.cells.push_back(cells);
    }
    char id = 'A';
    // Ids run from the top row down and left to right, the way the printed map reads. A mover's
    // position in this list is the index the grid reading uses for it.
    for (int z = p.depth - 1; z >= 0; --z)
        for (int x = 0; x < p.width; ++x)
            if (char c = b.rows[static_cast<size_t>(z)][static_cast<size_t>(x)]; IsMover(c))
                l.movers.push_back({std::string(1, id++), x, z, c});
    for (const auto& r : b.roads) l.roads.push_back({r, 0});
    return l;
}

std::string ToText(const Params& p, const Board& b, const LevelData& l, const GridReading& g, const std::string& command) {
    std::string t = fmt::format("# {} rounds, chain {}, {} of {} bump when tapped first; {}\n", g.rounds, g.chain,
                                g.bumpFirst, l.movers.size(), fmt::join(g.features, ", "));
    t += "# proposed by: " + command + "\n";
    t += "name: " + p.name + "\nmap:\n";
    // Row 0 is the bottom of the board, so counting down puts north at the top of the map.
    for (int z = p.depth - 1; z >= 0; --z) {
        t += " ";
        for (char c : l.cells[static_cast<size_t>(z)]) t += fmt::format(" {}", c);
        t += "\n";
    }
    if (!p.open.empty()) t += "open: " + fmt::format("{}", fmt::join(std::vector<char>(p.open.begin(), p.open.end()), " ")) + "\n";
    for (const auto& r : b.roads) {
        std::vector<std::string> pts;
        // Only x and z are written. The road from north lane 1 of a 5x6 board becomes "road: 1 6
        // -> 1 7 -> 2.2 8".
        for (const auto& v : r) pts.push_back(fmt::format("{:g} {:g}", v.x, v.z));
        t += "road: " + fmt::format("{}", fmt::join(pts, " -> ")) + "\n";
    }
    if (p.features.count("moveit")) {
        // The driver steps out of a mover that is in someone's way: the one with most waiting.
        std::vector<int> waiting(l.movers.size(), 0);
        // Only the nearest mover of each lane is counted, as that is the one the lane's owner
        // would run into. On a tie max_element returns the first, so the earliest mover in the
        // list is named.
        for (const auto& lane : g.lanes)
            if (!lane.movers.empty()) ++waiting[static_cast<size_t>(lane.movers.front())];
        size_t best = static_cast<size_t>(std::max_element(waiting.begin(), waiting.end()) - waiting.begin());
        t += "moveit: " + l.movers[best].id + "\n";
    }
    return t;
}

// A random search whose choices all come from one generator seeded by the parameters. Later calls
// to Climb carry on from the generator's state, which is how one run reaches different boards.
// Adding, removing or reordering a draw changes what a given seed produces.
class Search {
public:
    explicit Search(const Params& p) : p_(p), rng_(p.seed) {}

    // The edges and lanes a mover at a cell can leave by, ignoring other movers.
    std::vector<char> Ways(const Board& b, int x, int z) const {
        std::vector<char> ways;
        for (char f : std::string("NESW")) {
            int index = f == 'N' || f == 'S' ? x : z;
            // A road serves only the single lane it starts at, while an open edge serves every
            // lane that ends there.
            bool road = std::any_of(b.exits.begin(), b.exits.end(), [&](RoadExit e) { return e.edge == f && e.index == index; });
            if (road || p_.open.find(f) != std::string::npos) ways.push_back(f);
        }
        return ways;
    }

    Board Fresh() {
        Board b;
        b.rows.assign(static_cast<size_t>(p_.depth), std::string(static_cast<size_t>(p_.width), '.'));
        // Roads leave by different edges, the long sides (north, south) first.
        std::vector<char> edges = {'N', 'S', 'E', 'W'};
        std::shuffle(edges.begin(), edges.end(), rng_);
        // The sort has to be stable to keep the shuffled order within each pair of edges. With one
        // or two roads, only north and south are used unless the edges were given.
        std::stable_sort(edges.begin(), edges.end(), [](char a, char c) { return (a == 'N' || a == 'S') > (c == 'N' || c == 'S'); });
        if (Pick(2)) std::swap(edges[0], edges[1]);
        if (!p_.roadEdges.empty()) edges.assign(p_.roadEdges.begin(), p_.roadEdges.end());
        for (int r = 0; r < p_.roads && r < static_cast<int>(edges.size()); ++r) {
            RoadExit e{edges[static_cast<size_t>(r)], 0};
            e.index = Pick(e.edge == 'N' || e.edge == 'S' ? p_.width : p_.depth);
            b.exits.push_back(e);
            b.roads.push_back(RoadPoints(p_, e));
        }
        if (p_.features.count("bare")) {
            int w = 1 + Pick(2), d = 1 + Pick(3);
            // The start is drawn so that the patch fits: 2 cells on a width of 5 can start at
            // columns 0 to 3. On a board narrower than the patch the start is 0, and the loops
            // below cut the patch off at the border.
            int x0 = Pick(std::max(1, p_.width - w + 1)), z0 = Pick(std::max(1, p_.depth - d + 1));
            for (int z = z0; z < std::min(p_.depth, z0 + d); ++z)
                for (int x = x0; x < std::min(p_.width, x0 + w); ++x) b.rows[static_cast<size_t>(z)][static_cast<size_t>(x)] = '_';
        }
        for (int m = 0; m < p_.movers; ++m) Place(b);
        return b;
    }

    // Puts one more mover on a free grass cell, facing a way out.
    bool Place(Board& b) {
        // The tries are bounded because there may be no suitable cell left, for instance when the
        // only lanes with a way out are full. Bare and occupied cells are both passed over by the
        // test for '.'.
        for (int tries = 0; tries < 200; ++tries) {
            int x = Pick(p_.width), z = Pick(p_.depth);
            char& c = b.rows[static_cast<size_t>(z)][static_cast<size_t>(x)];
            if (c != '.') continue;
            auto ways = Ways(b, x, z);
            if (ways.empty()) continue;
            c = ways[static_cast<size_t>(Pick(static_cast<int>(ways.size())))];
            return true;
        }
        return false;
    }

    // Makes one small change to a copy, so Climb can throw it away: a random mover either draws
    // its facing again or moves to another cell. The new facing may equal the old one. The number
    // of movers stays the same.
    Board Mutate(const Board& b) {
        Board n = b;
        std::vector<std::pair<int, int>> movers;
        for (int z = 0; z < p_.depth; ++z)
            for (int x = 0; x < p_.width; ++x)
                if (IsMover(n.rows[static_cast<size_t>(z)][static_cast<size_t>(x)])) movers.push_back({x, z});
        if (movers.empty()) return n;
        auto [x, z] = movers[static_cast<size_t>(Pick(static_cast<int>(movers.size())))];
        char& c = n.rows[static_cast<size_t>(z)][static_cast<size_t>(x)];
        auto ways = Ways(n, x, z);
        if (Pick(2) && ways.size() > 1) {
            c = ways[static_cast<size_t>(Pick(static_cast<int>(ways.size())))];
        } else {
            c = '.';
            // The cell was cleared first, so Place may choose it again. If no cell is found, the
            // mover goes back here with the first facing that leads out; c still refers to the
            // right cell, since Place only overwrites characters.
            if (!Place(n)) c = ways.empty() ? '.' : ways.front();
        }
        return n;
    }

    // 0 when the board has every asked-for figure; lower is closer.
    int Score(const Board& b, GridReading& g) const {
        LevelData l = ToLevel(p_, b);
        g = Read(l);
        // Every unsolvable board scores above any solvable one, whose penalties add up to far less
        // than 1000 within the ranges ParseParams allows. Counting the stuck movers still gives
        // the climb a slope: 1030 for three stuck, 1020 for two.
        if (!g.solvable) return 1000 + 10 * static_cast<int>(g.stuck.size());
        int s = 0;
        if (p_.rounds) s += 4 * std::abs(g.rounds - p_.rounds);
        if (p_.chain) s += 3 * std::abs(g.chain - p_.chain);
        auto has = [&](const char* tag) { return std::find(g.features.begin(), g.features.end(), tag) != g.features.end(); };
        if (p_.features.count("queue") && !has("queue")) s += 5;
        if (p_.features.count("cross") && !has("cross")) s += 5;
        if (p_.features.count("deep") && !has("deep lane")) s += 5;
        if (p_.features.count("spiral")) s += 2 * std::max(0, 3 - g.mostTurns);
        // The penalty shrinks with each further cell of grass, so the climb can approach the goal
        // step by step: a longest cut of 4 costs 6, a cut of 7 costs nothing.
        if (p_.features.count("long") && g.longestCut < LONG_CUT) s += 2 * (LONG_CUT - g.longestCut);
        // A mover that waits for nobody and that nobody waits for is no puzzle: allow a few.
        std::vector<bool> waitedFor(g.lanes.size(), false);
        for (const auto& lane : g.lanes)
            for (int o : lane.movers) waitedFor[static_cast<size_t>(o)] = true;
        int loners = 0;
        for (size_t i = 0; i < g.lanes.size(); ++i) loners += g.lanes[i].movers.empty() && !waitedFor[i];
        // One loner is free on small boards and one for every six movers on larger ones: 6 movers
        // allow 1, 12 allow 2 and 24 allow 4.
        s += std::max(0, loners - std::max(1, static_cast<int>(g.lanes.size()) / 6));
        // Roads and open edges that no mover leaves by cost points too, so a finished board uses
        // every exit it shows.
        for (int use : g.roadUse) s += use ? 0 : 5;
        for (char e : p_.open) s += g.edgeUse.find(e) == std::string::npos ? 3 : 0;
        return s;
    }

    // One board with score 0, or false after `steps` tries.
    bool Climb(Board& out, int steps) {
        Board b = Fresh();
        GridReading g;
        int score = Score(b, g);
        for (int i = 0; i < steps && score > 0; ++i) {
            // A climb can settle where no single change helps, so every 2000 steps it drops the
            // board and starts from a fresh one, with new roads and a new bare patch.
            if (i % 2000 == 1999) b = Fresh(), score = Score(b, g);
            Board n = Mutate(b);
            GridReading ng;
            int ns = Score(n, ng);
            // Equal scores are accepted as well. Many changes leave the score as it was, and
            // drifting across them lets the search reach boards that strict improvement would
            // miss.
            if (ns <= score) b = n, score = ns;
        }
        out = b;
        return score == 0;
    }

    // Draws from 0 to n - 1. The distribution needs a range that is not reversed, so n of 1 or
    // less yields 0 without a draw.
    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    Params p_;
    std::mt19937 rng_;
};

// Reads the options as pairs of name and value, in any order. On failure it leaves the reason in
// why and returns false, with p possibly half filled. The returns use the comma operator: the
// message is assigned first, then false is returned.
bool ParseParams(const std::vector<std::string>& args, Params& p, std::string& why) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return why = a + " needs a value", false;
        const std::string v = args[++i];
        auto number = [&](int& into, int lo, int hi) {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // Text left over after the digits, as in "5x", is refused, and the target keeps its
            // old value on any failure.
            if (!end || *end || n < lo || n > hi) return why = fmt::format("{} {}: expected {} to {}", a, v, lo, hi), false;
            into = static_cast<int>(n);
            return true;
        };
        if (a == "--size") {
            int w = 0, d = 0;
            if (std::sscanf(v.c_str(), "%dx%d", &w, &d) != 2 || w < 1 || d < 1 || w > 12 || d > 16)
                return why = "--size " + v + ": expected WxD, at most 12x16", false;
            p.width = w, p.depth = d;
        } else if (a == "--movers") {
            if (!number(p.movers, 1, 40)) return false;
        } else if (a == "--rounds") {
            if (!number(p.rounds, 0, 40)) return false;
        } else if (a == "--chain") {
            if (!number(p.chain, 0, 40)) return false;
        } else if (a == "--roads") {
            // A count, or the edges to leave by: "--roads NE" is one road north and one east.
            if (!v.empty() && std::isalpha(static_cast<unsigned char>(v[0]))) {
                // Letters are taken in either case and in the order given, which Fresh keeps. The
                // number of roads then follows from the letters.
                for (char c : v) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    if (std::string("NESW").find(c) == std::string::npos || p.roadEdges.find(c) != std::string::npos)
                        return why = "--roads " + v + ": a count or distinct edges N E S W", false;
                    p.roadEdges += c;
                }
                p.roads = static_cast<int>(p.roadEdges.size());
            } else if (!number(p.roads, 0, 4)) {
                return false;
            }
        } else if (a == "--count") {
            if (!number(p.count, 1, 50)) return false;
        } else if (a == "--seed") {
            int s = 0;
            if (!number(s, 0, 1 << 30)) return false;
            p.seed = static_cast<unsigned>(s);
        } else if (a == "--open") {
            // The value replaces the default edge instead of adding to it. Separators are skipped,
            // so "n,e" gives NE, and a lone "-" closes every edge, which then requires a road.
            p.open.clear();
            for (char c : v)
                if (c != ',' && c != ' ' && c != '-') {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    if (std::string("NESW").find(c) == std::string::npos) return why = "--open " + v + ": edges are N E S W", false;
                    if (p.open.find(c) == std::string::npos) p.open += c;
                }
        } else if (a == "--features") {
            size_t s = 0;
            // Empty items are skipped, so "queue,,deep" gives two features. The bound includes
            // v.size() because a trailing comma leaves s exactly there, where substr still returns
            // an empty string.
            while (s <= v.size()) {
                size_t e = v.find(',', s);
                std::string f = v.substr(s, e == std::string::npos ? std::string::npos : e - s);
                if (!f.empty() && !FEATURES.count(f))
                    return why = "--features: \"" + f + "\" is not one of queue cross deep long bare moveit spiral", false;
                if (!f.empty()) p.features.insert(f);
                if (e == std::string::npos) break;
                s = e + 1;
            }
        } else if (a == "--name") {
            p.name = v;
        } else {
            return why = "unknown option " + a, false;
        }
    }
    // These checks combine several options, so they wait until all of them have been read.
    if (p.movers > p.width * p.depth) return why = "more movers than cells", false;
    if (p.open.empty() && p.roads == 0) return why = "no way out: give --open edges or --roads", false;
    return true;
}

}  // namespace

// Each attempt climbs to a board, drops repeats, writes it as text, and prints it only once the
// parsed text has passed the solver and the level check. A board that fails any step uses up an
// attempt.
int RunGenerate(engine::Runtime& rt, const std::vector<std::string>& args, bool json) {
    Params p;
    std::string why;
    if (!ParseParams(args, p, why)) {
        std::fprintf(stderr, "hayfield-levels generate: %s\n", why.c_str());
        return 2;
    }
    std::string command = "hayfield-levels generate";
    // Arguments that are empty or contain a space are put in quotes, so the command line recorded
    // in the level keeps its words apart.
    for (const auto& a : args) command += !a.empty() && a.find(' ') == std::string::npos ? " " + a : " \"" + a + "\"";
    Search search(p);
    std::set<std::string> given;
    int found = 0, attempts = 0;
    // Bounds the run when the figures are hard or impossible to meet: one board gets 40 attempts,
    // three get 60.
    const int maxAttempts = 30 + p.count * 10;
    while (found < p.count && attempts++ < maxAttempts) {
        Board b;
        if (!search.Climb(b, 20000)) continue;
        LevelData l = ToLevel(p, b);
        // Climb hands back only the board, so its figures are read again here for the text and the
        // comparison below.
        GridReading g = Read(l);
        std::string key = Canonical(l);
        if (given.count(key)) continue;
        // What is printed is what is confirmed: parse the text back and play it in the game.
        std::string text = ToText(p, b, l, g, command);
        std::vector<std::string> errors;
        auto parsed = hayfield::ParseLevel(text, "generated.level", errors);
        if (!parsed) continue;
        Solution s = SolveLevel(rt, *parsed);
        // The simulation must also need as many waves as the grid reading counted, or the rounds
        // written into the text would be wrong.
        if (!s.solvable || !s.verified || static_cast<int>(s.waves.size()) != g.rounds) continue;
        Report check = CheckLevel(rt, *parsed, "generated.level");
        if (!check.errors.empty()) continue;
        // Remembered only now, so the set holds just the boards that were printed. The key also
        // matches mirror images, so a board and its reflection are not both given.
        given.insert(key);
        ++found;
        if (json) {
            nlohmann::json j = {{"command", "generate"}, {"text", text}, {"rounds", g.rounds}, {"chain", g.chain},
                                {"movers", l.movers.size()}, {"features", g.features}, {"solution", s.order}};
            std::printf("%s\n", j.dump().c_str());
        } else {
            if (found > 1) std::printf("\n");
            std::printf("%s", text.c_str());
        }
    }
    // Boards found before the attempts ran out have already been printed; the exit status of 1
    // says there are fewer than asked for.
    if (found < p.count) {
        std::fprintf(stderr, "hayfield-levels generate: found %d of %d boards with these figures; try other ones or another seed\n",
                     found, p.count);
        return 1;
    }
    return 0;
}

}  // namespace levels
