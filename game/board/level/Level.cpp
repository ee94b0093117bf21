/*
 * Turns the text of a level into a LevelData, or into a list of "file:line: what" messages.
 * ParseLevel walks the lines once, collecting map rows itself and handing each key line to the
 * reader that the KEYS table names for it. Key lines may stand before the map, so whatever depends
 * on the board's size or its movers waits in the Reader and is checked after the rows have become
 * cells and movers. Most mistakes are noted and reading goes on, so one run can report several; a
 * single message is enough for no level to be returned.
 */
#include "game/board/level/Level.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/serialize/JsonInput.h"

namespace hayfield {

// A cell off the board has no grass, even with GrassCover::All, and that first test also keeps the
// index into `cells` in range. Under GrassCover::Map only '_' is bare, so a mover's own cell
// counts as grass.
bool LevelData::HasGrass(int x, int z) const {
    if (z < 0 || z >= depth || x < 0 || x >= width) return false;
    switch (grass) {
        case GrassCover::All: return true;
        case GrassCover::None: return false;
        case GrassCover::Rects:
            for (const GrassRect& r : grassRects)
                if (x >= r.x0 && x <= r.x1 && z >= r.z0 && z <= r.z1) return true;
            return false;
        case GrassCover::Map: break;
    }
    return cells[static_cast<size_t>(z)][static_cast<size_t>(x)] != '_';
}

// Cell centres lie symmetrically about the origin: with width 5, x 0 gives -2 and x 4 gives 2;
// with width 4, x 0 gives -1.5. Fractions and cells off the board work too, as road points need.
engine::Vector3 LevelData::CellCenter(float x, float z) const {
    return {x - (static_cast<float>(width) - 1) * 0.5f, 0, z - (static_cast<float>(depth) - 1) * 0.5f};
}


namespace {
// Strips '\r' as well, so a file with Windows line ends reads the same. Text of nothing but blanks
// gives an empty string.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// A plain finite number ("inf", "nan" and hex floats are not numbers a level author writes).
bool ToFloat(const std::string& s, float& out) {
    // std::stof would accept "inf", "nan" and "0x10", so the characters are checked first.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    // std::stof throws on text such as "-" and on a value out of range such as "1e99"; both end as
    // a plain false. `out` is written only on success.
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        // std::stof stops at the first character it can't use: "1-2" gives 1 with one character
        // used, and is refused here.
        if (used != s.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// A value for a mover field: a number, true/false, a vector "x,y,z", or a word (an ease name, a key).
nlohmann::json ParseValue(const std::string& s) {
    float f = 0;
    if (ToFloat(s, f)) return f;
    if (s == "true") return true;
    if (s == "false") return false;
    // "1,2,3" becomes the array [1, 2, 3]. If one part is not a number, the whole text stays a
    // word. The settings were already split at blanks, so a vector has to be written without
    // spaces. The number of parts is not checked here.
    if (s.find(',') != std::string::npos) {
        nlohmann::json arr = nlohmann::json::array();
        std::stringstream ss(s);
        std::string part;
        while (std::getline(ss, part, ',')) {
            if (!ToFloat(Trim(part), f)) return s;
            arr.push_back(f);
        }
        return arr;
    }
    return s;
}

// What the key lines of a level file gather on the way, for the checks after the map is read.
struct PendingOverride {
    int line;
    // A mover's id, or "*" for the settings of a "movers:" line.
    std::string id;
    // Field names and values in turn, still as text; ParseLevel checks the pairing.
    std::vector<std::string> words;
};
// Refers to ParseLevel's own level, and `fail` holds a lambda that captures that call's locals by
// reference, so a Reader must not outlive the call.
struct Reader {
    LevelData& level;
    std::function<void(int, const std::string&)> fail;
    bool inMap = false;
    int mapLine = 0;
    int grassLine = 0;
    std::vector<PendingOverride> overrides;
    std::vector<std::pair<int, std::string>> moveIts;
};
// One "key: value" line.
struct KeyLine {
    int line;
    std::string key, value;
    std::vector<std::string> words;
};

void ReadName(Reader& r, const KeyLine& l) { r.level.name = l.value; }

// Only opens the block: the indented lines that follow are the rows, and ParseLevel collects them.
// Text after the colon is ignored.
void ReadMap(Reader& r, const KeyLine& l) {
    r.inMap = true;
    r.mapLine = l.line;
}

// Adds to the edges found so far, so "N E" gives "NE". A bad word is reported and the rest are
// still read.
void ReadOpen(Reader& r, const KeyLine& l) {
    for (auto& w : l.words) {
        if (w.size() != 1 || std::string("NESW").find(w[0]) == std::string::npos) {
            r.fail(l.line, fmt::format("open: \"{}\" is not an edge (N, E, S or W)", w));
            continue;
        }
        r.level.open += w;
    }
}

// A later grass: line replaces an earlier one, rectangles included.
void ReadGrass(Reader& r, const KeyLine& l) {
    // grass: all | none | x0 z0 x1 z1, x0 z0 x1 z1 ...
    r.level.grassRects.clear();
    if (l.value == "all") {
        r.level.grass = GrassCover::All;
    } else if (l.value == "none") {
        r.level.grass = GrassCover::None;
    } else {
        r.level.grass = GrassCover::Rects;
        r.grassLine = l.line;
        std::stringstream groups(l.value);
        std::string group;
        while (std::getline(groups, group, ',')) {
            auto n = Words(Trim(group));
            float v[4];
            bool ok = n.size() == 4;
            // The limit on size is tested before the casts to int below, which would be undefined
            // for a float too large for an int.
            for (size_t i = 0; ok && i < 4; ++i)
                ok = ToFloat(n[i], v[i]) && v[i] == std::floor(v[i]) && std::fabs(v[i]) <= LevelLimits::MAX_COORDINATE;
            if (!ok) {
                r.fail(l.line, fmt::format("grass: \"{}\" is not a rectangle \"x0 z0 x1 z1\" of whole cells "
                                         "(or say all or none)", Trim(group)));
                continue;
            }
            if (r.level.grassRects.size() == LevelLimits::MAX_GRASS_RECTS) {
                r.fail(l.line, fmt::format("grass: more than {} rectangles", LevelLimits::MAX_GRASS_RECTS));
                break;
            }
            // Any two opposite corners will do: "4 1 0 0" is stored as x 0 to 4, z 0 to 1.
            // HasGrass and the bounds check in ParseLevel rely on this order.
            r.level.grassRects.push_back({static_cast<int>(std::min(v[0], v[2])), static_cast<int>(std::min(v[1], v[3])),
                                        static_cast<int>(std::max(v[0], v[2])), static_cast<int>(std::max(v[1], v[3]))});
        }
    }
}

void ReadPieceWidth(Reader& r, const KeyLine& l) {
    // A number out of range is already stored when it is refused, but the message makes ParseLevel
    // drop the level.
    if (l.words.size() != 1 || !ToFloat(l.words[0], r.level.pieceWidth) || r.level.pieceWidth < 0 || r.level.pieceWidth > 10)
        r.fail(l.line, "piece width: expected one number from 0 to 10");
}

void ReadCamera(Reader& r, const KeyLine& l) {
    // camera: pitch 58 fov 40 margin 1
    for (size_t i = 0; i + 1 < l.words.size() || i < l.words.size(); i += 2) {
        float v = 0;
        if (i + 1 >= l.words.size() || !ToFloat(l.words[i + 1], v)) {
            r.fail(l.line, fmt::format("camera: \"{}\" needs a number", l.words[i]));
            break;
        }
        // A known name with a value out of range falls through to the same message as an unknown
        // name.
        if (l.words[i] == "pitch" && v >= 20 && v <= 90) r.level.cameraPitch = v;
        else if (l.words[i] == "fov" && v >= 10 && v <= 100) r.level.cameraFov = v;
        else if (l.words[i] == "margin" && v >= 0 && v <= 10) r.level.cameraMargin = v;
        else r.fail(l.line, fmt::format("camera: \"{} {}\" is not a setting (pitch 20..90, fov 10..100, margin 0..10)",
                                      l.words[i], l.words[i + 1]));
    }
}

// Cuts the value at each "->". In "5 1 -> 7 1" the arrow is at 4, so the first part is "5 1" and
// the next starts at 6. A bad point ends the reading; a road is stored only with two points or
// more, which lets ParseLevel take the first one unasked.
void ReadRoad(Reader& r, const KeyLine& l) {
    LevelRoad road;
    road.line = l.line;
    std::string rest = l.value;
    size_t pos = 0;
    while (true) {
        size_t arrow = rest.find("->", pos);
        std::string part = Trim(rest.substr(pos, arrow == std::string::npos ? std::string::npos : arrow - pos));
        auto xy = Words(part);
        float x = 0, z = 0;
        if (xy.size() != 2 || !ToFloat(xy[0], x) || !ToFloat(xy[1], z)) {
            r.fail(l.line, fmt::format("road: \"{}\" is not a point \"x z\"", part));
            break;
        }
        if (std::fabs(x) > LevelLimits::MAX_COORDINATE || std::fabs(z) > LevelLimits::MAX_COORDINATE) {
            r.fail(l.line, fmt::format("road: \"{}\" lies more than {} cells away", part, LevelLimits::MAX_COORDINATE));
            break;
        }
        if (road.points.size() == LevelLimits::MAX_ROAD_POINTS) {
            r.fail(l.line, fmt::format("road: more than {} points", LevelLimits::MAX_ROAD_POINTS));
            break;
        }
        road.points.push_back({x, 0, z});
        if (arrow == std::string::npos) break;
        pos = arrow + 2;
    }
    if (road.points.size() < 2) {
        r.fail(l.line, "road: needs at least two points joined by ->");
        return;
    }
    if (r.level.roads.size() == LevelLimits::MAX_ROADS) {
        r.fail(l.line, fmt::format("more than {} roads", LevelLimits::MAX_ROADS));
        return;
    }
    r.level.roads.push_back(std::move(road));
}

// Only notes the ids, since the movers don't exist until the whole text has been read.
void ReadMoveIt(Reader& r, const KeyLine& l) {
    if (l.words.empty()) r.fail(l.line, "moveit: name the movers whose driver steps out (\"moveit: A C\")");
    for (auto& w : l.words) r.moveIts.emplace_back(l.line, w);
}

// "mover A: _field value ..." for one mover, "movers: ..." for all.
void ReadMover(Reader& r, const KeyLine& l) {
    // Drops the five letters of "mover": "mover B" leaves "B", and a bare "mover" leaves nothing.
    // FindKey passes only keys that start with "mover", so substr stays in range.
    std::string id = l.key == "movers" ? "*" : Trim(l.key.substr(5));
    if (id.empty()) {
        r.fail(l.line, "mover: name the mover (\"mover A: ...\" or \"movers: ...\" for all)");
        return;
    }
    r.overrides.push_back({l.line, id, l.words});
}

struct KeyEntry {
    const char* key;
    bool prefix;  // the key starts with it ("mover A")
    void (*read)(Reader&, const KeyLine&);
};
// The first match wins. "movers" also fits the prefix "mover", but both entries lead to ReadMover,
// which tells them apart by the key. A new key needs a row here and a place in ParseLevel's
// "unknown key" message.
const KeyEntry KEYS[] = {
    {"name", false, ReadName},
    {"map", false, ReadMap},
    {"open", false, ReadOpen},
    {"grass", false, ReadGrass},
    {"piece width", false, ReadPieceWidth},
    {"camera", false, ReadCamera},
    {"road", false, ReadRoad},
    {"moveit", false, ReadMoveIt},
    {"movers", false, ReadMover},
    {"mover", true, ReadMover},
};

const KeyEntry* FindKey(const std::string& key) {
    // rfind from position 0 can match only at the start, which makes it a "starts with" test.
    for (const KeyEntry& e : KEYS)
        if (e.prefix ? key.rfind(e.key, 0) == 0 : key == e.key) return &e;
    return nullptr;
}
}  // namespace

std::optional<LevelData> ParseLevel(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    LevelData level;
    level.file = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // The caller's list may already hold messages, so failure is judged by its growth, not by
    // whether it is empty.
    size_t before = errors.size();
    auto fail = [&](int line, const std::string& what) { errors.push_back(fmt::format("{}:{}: {}", file, line, what)); };
    std::vector<std::pair<int, std::string>> mapRows;
    Reader reader{level, fail};
    bool& inMap = reader.inMap;
    int& mapLine = reader.mapLine;
    int& grassLine = reader.grassLine;
    auto& overrides = reader.overrides;
    auto& moveIts = reader.moveIts;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw.substr(0, raw.find('#') == std::string::npos ? raw.size() : raw.find('#'));
        std::string t = Trim(line);
        // Blank and comment-only lines are skipped before the map test, so they don't end a map
        // block.
        if (t.empty()) continue;
        bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (inMap && indented) {
            // Blanks between cells don't count: ". . ^" and "..^" are the same row.
            std::string row;
            for (char c : t)
                if (c != ' ' && c != '\t') row.push_back(c);
            // The size limits stop the parse at once instead of collecting more messages; the 25th
            // row is refused before it is stored.
            if (mapRows.size() == static_cast<size_t>(LevelLimits::MAX_DEPTH)) {
                fail(lineNo, fmt::format("the map has more than {} rows (a phone shows at most {} x {} cells)",
                                         LevelLimits::MAX_DEPTH, LevelLimits::MAX_WIDTH, LevelLimits::MAX_DEPTH));
                return std::nullopt;
            }
            if (row.size() > static_cast<size_t>(LevelLimits::MAX_WIDTH)) {
                fail(lineNo, fmt::format("map row has {} cells, more than {} (a phone shows at most {} x {} cells)",
                                         row.size(), LevelLimits::MAX_WIDTH, LevelLimits::MAX_WIDTH, LevelLimits::MAX_DEPTH));
                return std::nullopt;
            }
            mapRows.emplace_back(lineNo, row);
            continue;
        }
        // The first line that is not indented closes the map block and is itself read as a key
        // line.
        inMap = false;
        // Splits at the first colon, so a value may contain others.
        size_t colon = t.find(':');
        if (colon == std::string::npos) {
            fail(lineNo, fmt::format("expected \"key: value\", got \"{}\"", t));
            continue;
        }
        std::string key = Trim(t.substr(0, colon));
        std::string value = Trim(t.substr(colon + 1));
        const KeyLine l{lineNo, key, value, Words(value)};
        if (const KeyEntry* entry = FindKey(key))
            entry->read(reader, l);
        else
            fail(lineNo, fmt::format("unknown key \"{}\" (name, map, grass, open, road, mover X, movers, moveit, piece width, camera)", key));
    }
    if (mapRows.empty()) {
        fail(mapLine ? mapLine : 1, "the level needs a map: block with at least one row");
        return std::nullopt;
    }
    level.depth = static_cast<int>(mapRows.size());
    level.width = static_cast<int>(mapRows.front().second.size());
    char nextId = 'A';
    // Rows are written top (far, north) first; row 0 of the level is the bottom one.
    for (int r = 0; r < level.depth; ++r) {
        auto& [ln, row] = mapRows[static_cast<size_t>(r)];
        if (static_cast<int>(row.size()) != level.width)
            fail(ln, fmt::format("map row has {} cells, the first row has {}", row.size(), level.width));
        for (char c : row)
            if (std::string("._^>v<").find(c) == std::string::npos)
                fail(ln, fmt::format("map cell '{}' is not one of . _ ^ > v <", c));
    }
    // Must come before the cells are read: the loop below indexes each row up to the first row's
    // width, which is only valid when the lengths agree. A bad key line stops here too, so the
    // checks further down wait until it is corrected.
    if (errors.size() > before) return std::nullopt;
    level.cells.resize(static_cast<size_t>(level.depth));
    // Turns the rows over: with depth 3, the first row written becomes z 2 and the last z 0.
    for (int r = 0; r < level.depth; ++r) level.cells[static_cast<size_t>(level.depth - 1 - r)] = mapRows[static_cast<size_t>(r)].second;
    // Goes through the rows as written, not by rising z, because ids are given out in reading
    // order.
    for (int r = 0; r < level.depth; ++r) {
        int z = level.depth - 1 - r;
        const std::string& row = mapRows[static_cast<size_t>(r)].second;
        for (int x = 0; x < level.width; ++x) {
            char c = row[static_cast<size_t>(x)];
            if (c == '.' || c == '_') continue;
            LevelMover m;
            m.x = x;
            m.z = z;
            m.line = mapRows[static_cast<size_t>(r)].first;
            m.facing = c == '^' ? 'N' : c == '>' ? 'E' : c == 'v' ? 'S' : 'W';
            // After 'Z' the counter has moved past the letters, so the 27th mover is refused.
            if (nextId > 'Z') {
                fail(m.line, "more than 26 movers");
                return std::nullopt;
            }
            m.id = std::string(1, nextId++);
            level.movers.push_back(std::move(m));
        }
    }
    for (auto& o : overrides) {
        if (o.words.size() % 2 != 0 || o.words.empty()) {
            fail(o.line, "mover settings come in pairs: \"_field value\"");
            continue;
        }
        // Settings for all movers and for one mover are kept apart, not merged. Within each, a
        // later line replaces an earlier value of the same field along with its line number. The
        // pointers into `movers` stay valid because no mover is added from here on.
        nlohmann::json* target = nullptr;
        nlohmann::json* lines = nullptr;
        if (o.id == "*") {
            target = &level.moverDefaults;
            lines = &level.moverDefaultLines;
        } else {
            for (auto& m : level.movers)
                if (m.id == o.id) target = &m.overrides, lines = &m.overrideLines;
            if (!target) {
                fail(o.line, fmt::format("there is no mover {} on the map", o.id));
                continue;
            }
        }
        for (size_t i = 0; i < o.words.size(); i += 2) {
            if (o.words[i].empty() || o.words[i][0] != '_') {
                fail(o.line, fmt::format("\"{}\" is not a mover field (they start with _)", o.words[i]));
                continue;
            }
            (*target)[o.words[i]] = ParseValue(o.words[i + 1]);
            (*lines)[o.words[i]] = o.line;
        }
    }
    // Corners are in order, so testing the low one against 0 and the high one against the size is
    // enough.
    for (const GrassRect& r : level.grassRects)
        if (r.x0 < 0 || r.z0 < 0 || r.x1 >= level.width || r.z1 >= level.depth)
            fail(grassLine, fmt::format("grass: {} {} {} {} reaches outside the {} x {} board", r.x0, r.z0, r.x1, r.z1,
                                        level.width, level.depth));
    for (auto& [line, id] : moveIts) {
        // The id is captured by an initialiser because C++17 lambdas can't capture a structured
        // binding directly.
        auto it = std::find_if(level.movers.begin(), level.movers.end(), [&id = id](const LevelMover& m) { return m.id == id; });
        if (it == level.movers.end())
            fail(line, fmt::format("moveit: there is no mover {} on the map", id));
        else
            it->moveIt = true;
    }
    for (auto& road : level.roads) {
        const auto& p0 = road.points.front();
        // Cells are centred on whole numbers, so a board 5 wide spans x -0.5 to 4.5: a first point
        // at x 5 is outside, one at exactly 4.5 is not. The other points of the road are not
        // tested.
        bool outside = p0.x < -0.5f || p0.z < -0.5f || p0.x > static_cast<float>(level.width) - 0.5f ||
                       p0.z > static_cast<float>(level.depth) - 0.5f;
        if (!outside)
            fail(road.line, fmt::format("road: the first point ({} {}) must lie just outside the board, where the road "
                                        "leaves it", p0.x, p0.z));
    }
    if (level.movers.empty()) fail(mapLine, "the map has no mover (^ > v <)");
    if (errors.size() > before) return std::nullopt;
    if (level.name.empty()) level.name = file;
    return level;
}

std::optional<LevelData> LoadLevelFile(const std::string& path, std::vector<std::string>& errors) {
    std::string text, error;
    // The byte limit applies before any parsing. A read failure is passed on as the reader words
    // it, without a line number added.
    if (!engine::json_input::ReadFileText(path, LevelLimits::MAX_FILE_BYTES, text, error)) {
        errors.push_back(error);
        return std::nullopt;
    }
    return ParseLevel(text, path, errors);
}

}  // namespace hayfield
