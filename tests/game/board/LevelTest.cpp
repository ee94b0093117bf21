/*
 * Checks the text level format, from parsing a string to the objects of a built board. The parser
 * tests hand ParseLevel a text and a file label, then compare either the first message in the
 * error list or the fields of the returned level. LoadLevelFile is tried on paths it has to refuse
 * before parsing. The fixture tests go one step further, through BuildBoard or BuildLevel, and
 * look at what stands on the board. Errors collect in a vector owned by the caller, so a test that
 * reuses one must know what it already holds.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/board/Goal.h"
#include "game/board/RoadGuide.h"
#include "tests/support/BoardFixture.h"

using namespace hayfield;
using engine::Vector3;

TEST(LevelParse, BadFilesAreRefusedWithFileLineAndReason) {
    struct Case { const char* text; const char* message; } cases[] = {
        {"name: Nothing\n", "bad.level:1: the level needs a map: block with at least one row"},
        {"map:\n  . .\n  . . ^\n", "bad.level:3: map row has 3 cells, the first row has 2"},
        {"map:\n  . x ^\n", "bad.level:2: map cell 'x' is not one of . _ ^ > v <"},
        {"map:\n  . .\n", "bad.level:1: the map has no mover (^ > v <)"},
        {"map:\n  ^\nopen: N Q\n", "bad.level:3: open: \"Q\" is not an edge (N, E, S or W)"},
        {"map:\n  ^\nroad: 0 1 -> far\n", "bad.level:3: road: \"far\" is not a point \"x z\""},
        {"map:\n  ^\nroad: 0 1\n", "bad.level:3: road: needs at least two points joined by ->"},
        {"map:\n  . ^\nroad: 0 0 -> 0 3\n", "bad.level:3: road: the first point (0 0) must lie just outside the board"},
        {"map:\n  ^\nmover B: _moveSpeed 3\n", "bad.level:3: there is no mover B on the map"},
        {"map:\n  ^\nmover A: _moveSpeed\n", "bad.level:3: mover settings come in pairs"},
        {"map:\n  ^\nmovers: speed 3\n", "bad.level:3: \"speed\" is not a mover field (they start with _)"},
        {"map:\n  ^\ncamera: pitch 5\n", "bad.level:3: camera: \"pitch 5\" is not a setting"},
        {"map:\n  ^\n\nhedges: all\n", "bad.level:4: unknown key \"hedges\""},
        {"map:\n  ^\ngrass: 0 0 1\n", "bad.level:3: grass: \"0 0 1\" is not a rectangle"},
        {"map:\n  ^ .\ngrass: 0 0 2 0\n", "bad.level:3: grass: 0 0 2 0 reaches outside the 2 x 1 board"},
        {"map:\n  ^\nmoveit: A Z\n", "bad.level:3: moveit: there is no mover Z on the map"},
        {"map:\n  ^\npiece width: wide\n", "bad.level:3: piece width: expected one number from 0 to 10"},
        {"map:\n  ^\npiece width: nan\n", "bad.level:3: piece width: expected one number from 0 to 10"},
        {"map:\n  ^ .\ngrass: 0 0 inf 0\n", "bad.level:3: grass: \"0 0 inf 0\" is not a rectangle"},
        {"map:\n  ^\nroad: 0 1 -> 0 1e30\n", "bad.level:3: road: \"0 1e30\" lies more than 1000 cells away"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseLevel(c.text, "bad.level", errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // starts-with test and the real message may run on after the expected text.
        EXPECT_EQ(errors.front().rfind(c.message, 0), 0u) << "got: " << errors.front();
    }
}

// Sizes a phone cannot show, or files no level author writes, are refused at once with the line.
TEST(LevelParse, OversizedLevelsAndFilesAreRefusedQuickly) {
    // rows(4, 2) gives "map:" and two rows of "...^". Each row ends in a mover, so the
    // missing-mover error can't get in the way of the size errors. The width must be at least 1,
    // since w - 1 becomes an unsigned length.
    auto rows = [](int w, int d) {
        std::string m = "map:\n";
        for (int z = 0; z < d; ++z) m += "  " + std::string(static_cast<size_t>(w - 1), '.') + "^\n";
        return m;
    };
    std::string longRoad = "map:\n  ^\nroad: 0 1";
    for (int i = 0; i < 70; ++i) longRoad += " -> 0 " + std::to_string(i + 2);
    std::string manyRoads = "map:\n  ^\n";
    for (int i = 0; i < 40; ++i) manyRoads += "road: 0 1 -> 0 2\n";
    struct Case { std::string text; const char* message; } cases[] = {
        {rows(1000, 1000), "big.level:2: map row has 1000 cells, more than 16"},
        {rows(17, 2), "big.level:2: map row has 17 cells, more than 16"},
        {rows(4, 1000), "big.level:26: the map has more than 24 rows"},
        {longRoad, "big.level:3: road: more than 64 points"},
        {manyRoads, "big.level:35: more than 32 roads"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseLevel(c.text, "big.level", errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().rfind(c.message, 0), 0u) << "got: " << errors.front();
    }
    // The largest allowed size, 16 by 24, must still pass, which pins both limits as inclusive.
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseLevel(rows(16, 24), "big.level", errors)) << errors.front();

    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("hf-levels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadLevelFile looks at it.
    std::ofstream((dir / "huge.level").string()) << rows(4, 4) << std::string(100000, '#') << "\n";
    // /dev/zero never reaches an end, so a loader that read first and checked the size afterwards
    // would not return. The path has to be refused by its file type.
    struct File { std::string path; std::string message; } files[] = {
        {"/nonexistent/x.level", "/nonexistent/x.level: no such file"},
        {dir.string(), dir.string() + ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {(dir / "huge.level").string(), (dir / "huge.level").string() + ": larger than 65536 bytes"},
    };
    for (const auto& f : files) {
        // The vector is shared by all the cases, and the check below wants exactly one message
        // from each.
        errors.clear();
        EXPECT_FALSE(LoadLevelFile(f.path, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], f.message);
    }
    std::filesystem::remove_all(dir);
}

// A grass: line replaces the map's own cover instead of adding to it: with the two rectangles,
// cell (0, 1) turns bare although the map gives it grass.
TEST(LevelParse, GrassCoverFromTheMapEverywhereNowhereOrInRectangles) {
    // A 3 x 2 board: the map has bare cells at (1, 1) and (2, 0).
    const std::string map = "map:\n  ^ _ .\n  . . _\n";
    // Neighbouring literals join into one string, so "110" "101" is "110101" and cell (x, z) is
    // the character at z * 3 + x, the order in which the loops below fill `got`.
    struct Case { const char* grass; const char* expected; } cases[] = {
        // HasGrass row by row, bottom row (z 0) first: x 0..2
        {"", "110" "101"},
        {"grass: all\n", "111" "111"},
        {"grass: none\n", "000" "000"},
        {"grass: 0 0 1 0, 2 1 2 1\n", "110" "001"},
        {"grass: 2 1 0 0\n", "111" "111"},  // corners in any order
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        auto level = ParseLevel(map + c.grass, "g.level", errors);
        ASSERT_TRUE(level) << (errors.empty() ? "" : errors.front());
        std::string got;
        for (int z = 0; z < 2; ++z)
            for (int x = 0; x < 3; ++x) got += level->HasGrass(x, z) ? '1' : '0';
        EXPECT_EQ(got, c.expected) << c.grass;
    }
}

TEST(LevelParse, MapRowsCommentsAndSettings) {
    std::vector<std::string> errors;
    auto level = ParseLevel("# a comment\nname: Small  # trailing\nmap:\n  > _ v\n  . ^ <\nopen: N E\n"
                            "movers: _moveSpeed 4\nmover C: _moveEase OutQuad _hitRandomRotation 1,2,3\n",
                            "ok.level", errors);
    ASSERT_TRUE(level) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(level->name, "Small");
    EXPECT_EQ(level->width, 3);
    EXPECT_EQ(level->depth, 2);
    EXPECT_EQ(level->open, "NE");
    EXPECT_FALSE(level->HasGrass(1, 1));  // '_' on the top row, which is z = 1
    EXPECT_TRUE(level->HasGrass(1, 0));   // a mover's cell keeps its grass
    ASSERT_EQ(level->movers.size(), 4u);
    // Letters are given in reading order, top row first and left to right, whatever the facing.
    // The top row is z = 1, so A and B stand there, and C and D follow on z = 0.
    struct Want { const char* id; int x, z; char facing; } want[] = {{"A", 0, 1, 'E'}, {"B", 2, 1, 'S'}, {"C", 1, 0, 'N'}, {"D", 2, 0, 'W'}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(level->movers[i].id, want[i].id);
        EXPECT_EQ(level->movers[i].x, want[i].x) << want[i].id;
        EXPECT_EQ(level->movers[i].z, want[i].z) << want[i].id;
        EXPECT_EQ(level->movers[i].facing, want[i].facing) << want[i].id;
    }
    // Values from "movers:" land in the level's defaults, those from "mover C:" in that mover's
    // overrides. A number is kept as a number, a word as a string and 1,2,3 as an array.
    EXPECT_EQ(level->moverDefaults["_moveSpeed"], 4.0f);
    EXPECT_EQ(level->movers[2].overrides["_moveEase"], "OutQuad");
    EXPECT_EQ(level->movers[2].overrides["_hitRandomRotation"], nlohmann::json({1.0f, 2.0f, 3.0f}));
}

class LevelBuildTest : public hftest::BoardTest {};

TEST_F(LevelBuildTest, SmallLevelExpandsToMoversGrassRoadAndExits) {
    PuzzleBoard* board = BuildBoard("map:\n  . > _\n  v . .\n  . ^ .\nopen: E\nmover A: _moveSpeed 3\nroad: 1 3 -> 1 4.5 -> 2.5 6\n");
    ASSERT_TRUE(board);
    auto movers = LevelMovers(board);
    ASSERT_EQ(movers.size(), 3u);
    EXPECT_EQ(board->movers().size(), 3u);
    EXPECT_EQ(board->pieces().size(), 8u);  // nine cells, one bare
    // Cells are one unit, the board centred on its object: x - 1, z - 1 for a 3x3 board.
    struct Want { const char* name; Vector3 pos; Vector3 forward; } want[] = {
        {"MoverA", {0, 0, 1}, {1, 0, 0}}, {"MoverB", {-1, 0, 0}, {0, 0, -1}}, {"MoverC", {0, 0, -1}, {0, 0, 1}}};
    // Facings turn into forward vectors: > is +x, v is -z and ^ is +z. Distances are compared with
    // a tolerance because rotations leave small rounding errors.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(movers[i]->name(), want[i].name);
        EXPECT_NEAR(Vector3::Distance(movers[i]->transform()->position(), want[i].pos), 0, 1e-4f) << want[i].name;
        EXPECT_NEAR(Vector3::Distance(movers[i]->transform()->forward(), want[i].forward), 0, 1e-4f) << want[i].name;
        EXPECT_TRUE(movers[i]->MissingParts().empty()) << want[i].name;
    }
    // Looks the field up by name in the type's field table; write() hands back the value the live
    // mover holds, here the 3 from the "mover A:" line.
    const auto* speed = engine::TypeInfo::Of(movers[0])->FindField("_moveSpeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->write(movers[0]), 3.0f);
    // The guide sits where the road leaves the north edge, right in C's lane; a barn at its end.
    auto guides = board->gameObject()->GetComponentsInChildren<RoadGuide>();
    // The road's first point (1, 3) is centred like the cells, so 1 - 1 and 3 - 1 put the guide at
    // (0, 0, 2).
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_NEAR(Vector3::Distance(guides[0]->transform()->position(), {0, 0, 2}), 0, 1e-3f);
    auto goals = board->gameObject()->GetComponentsInChildren<Goal>();
    EXPECT_EQ(goals.size(), 2u);  // the barn and the east exit
    EXPECT_TRUE(board->MissingParts().empty());
}

// Bad settings refuse the level, each named at the line that wrote it (a "movers:" one once).
TEST_F(LevelBuildTest, BadSettingsRefuseTheLevelAtTheirOwnLines) {
    // Parsing succeeds here although both settings are bad: the unknown name and the unusable
    // value come out only when BuildLevel applies them to movers.
    std::vector<std::string> errors;
    auto level = ParseLevel("map:\n  ^ ^\nmover A: _noSuchThing 1\nmovers: _moveSpeed fast\n", "x.level", errors);
    ASSERT_TRUE(level);
    engine::GameObject* go = engine::GameObject::Create("Board");
    auto* board = go->AddComponent<PuzzleBoard>();
    EXPECT_FALSE(BuildLevel(*level, board, errors));
    // The list was not cleared after parsing, so the count covers both steps. The "movers:" error
    // comes first although its line is the later one: the order is not that of the file.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("x.level:4: movers: _moveSpeed:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "x.level:3: mover A: no setting named _noSuchThing");
}
