/*
 * Runs the InGameScene controller through whole games in a headless runtime: start, clear, effect,
 * change of board and reload. Level files are written to a temporary folder, and the scene is put
 * together as JSON and registered, so the controller's own reloads build it again from the same
 * document. Two flows are covered. The plain one keeps its place in a static current level, while
 * the player flow goes by the stored level number. The tests watch the trace for clears and scene
 * loads, and look up scene objects anew after each load.
 */
#include "game/flow/InGameScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/FindObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/ClearBanner.h"
#include "game/flow/FinishScreen.h"
#include "game/flow/InGameSceneVM.h"
#include "game/flow/NormalStageService.h"
#include "game/flow/TapHint.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "tests/support/BoardFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using hayfield::InGameScene;
using nlohmann::json;

// A scene of three one-mover boards ("Board A", "Board B", "Board C", ids b0..b2) under the
// scene's furniture and sound service (no HUD, so key R reaches only the controller).
class InGameSceneTest : public hftest::BoardTest {
protected:
    // The current level is static and would carry over from the test before, so it starts at 0.
    // Each of the three boards has a single mover facing its open side, so one move clears it. The
    // broken level has an unknown cell on its second line, for the test of refused levels.
    void SetUp() override {
        BoardTest::SetUp();
        InGameScene::SetCurrentLevel(0);
        dir = fs::temp_directory_path() / ("hf-ingame-scene-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (char id : std::string("ABC"))
            Write(std::string("board") + id + ".level", std::string("name: Board ") + id + "\nmap:\n  ^\nopen: N\n");
        Write("broken.level", "map:\n  x\n");
    }
    // The base is torn down before the folder with the level files is removed.
    void TearDown() override {
        BoardTest::TearDown();
        fs::remove_all(dir);
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }

    // `list` holds board ids (null for a missing entry); `active` is the board left active in the
    // scene (-1 for none); `b0File` replaces the first board's level.
    void Load(bool loop, json list, int active = -1, const std::string& b0File = "boardA.level") {
        // Without extra fields the controller runs its plain flow, with neither HUD nor finish
        // screen.
        LoadWith(loop, list, active, b0File, json::object());
    }
    // The player flow over the three boards, with the HUD, the banner and the finish screen.
    void LoadPlayerFlow() {
        // "finish" is the id that LoadWith gives the finish screen, and the two must agree. The
        // stage delay of 2 seconds leaves half a second after the banner, which has a delay of
        // 1.5.
        LoadWith(true, {"b0", "b1", "b2"}, -1, "boardA.level",
                 {{"_playerFlow", true}, {"_finishScreen", "finish"}, {"_nextStageDelay", 2.0}}, true);
    }
    // Builds the scene document, registers it as "FlowTest", loads it and runs one frame.
    // `flowFields` are laid over the controller's usual fields and win where both name the same
    // one. `player` adds the HUD, the clear banner, the finish screen and the tap hint.
    void LoadWith(bool loop, json list, int active, const std::string& b0File, json flowFields, bool player = false) {
        json boards = json::array();
        for (int i = 0; i < 3; ++i) {
            // Only the first board can be given another file. The other two always play boardB and
            // boardC.
            std::string file = i == 0 ? b0File : std::string("board") + char('A' + i) + ".level";
            json components = {{{"type", "PuzzleBoard"}}};
            if (!file.empty())  // an empty name: a board written by hand, without a level
                components.push_back({{"type", "LevelSource"}, {"fields", {{"_levelFile", (dir / file).string()}}}});
            boards.push_back({{"id", "b" + std::to_string(i)},
                              {"name", "Board" + std::to_string(i)},
                              {"active", i == active},
                              {"components", components}});
        }
        json fields = {{"_enableStageLoop", loop}, {"_clearSoundIndex", 6}, {"_puzzleBoards", list}};
        fields.update(flowFields);
        json doc = {{"objects",
                     {{{"name", "Setup"}, {"components", {{{"type", "SceneSetup"}, {"fields", {{"_hud", player}}}}}}},
                      {{"name", "AudioService"}, {"components", {{{"type", "AudioService"}}}}},
                      {{"name", "InGameScene"}, {"components", {{{"type", "InGameScene"}, {"fields", fields}}}}},
                      {{"name", "Boards"}, {"children", boards}}}}};
        if (player) {
            // Adds one root object with a single component, using the type as the object's name
            // and the id for references from other fields.
            auto add = [&](const char* id, const char* type, json f) {
                doc["objects"].push_back({{"id", id}, {"name", type}, {"components", {{{"type", type}, {"fields", f}}}}});
            };
            add("banner", "ClearBanner", {{"_delay", 1.5}});
            add("finish", "FinishScreen", json::object());
            add("hint", "TapHint", json::object());
        }
        // The document is captured by value, because the scene is built again on each reload, long
        // after this function has returned. Build errors go to the log, where a failed load can be
        // understood.
        engine::SceneManager::RegisterScene("FlowTest", [doc](const std::string&, engine::Scene& scene) {
            std::vector<std::string> errors;
            bool ok = engine::SceneLoader::Build(doc, "FlowTest", scene, nullptr, errors);
            for (auto& e : errors) engine::Log::Error(e);
            return ok;
        });
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("FlowTest"));
        Frames(1);
    }

    // Searches on each call, since a reload replaces the controller and leaves an old pointer
    // dangling.
    static InGameScene* Flow() { return engine::FindObjectOfType<InGameScene>(); }
    // Gives an empty string when no board is in play. A board that is in play must have a
    // LevelSource.
    static std::string BoardName() {
        auto* board = Flow()->board();
        return board ? board->GetComponent<hayfield::LevelSource>()->levelName() : "";
    }
    // Looks only at the top level of the active scene and gives nullptr when no root has the name.
    static engine::GameObject* Root(const std::string& name) {
        for (engine::GameObject* go : engine::SceneManager::activeScene()->rootObjects())
            if (go->name() == name) return go;
        return nullptr;
    }
    static engine::ParticleSystem* ClearEffect() { return Root("ClearEffect")->GetComponent<engine::ParticleSystem>(); }
    // The label of the start-error banner, or nullptr when none is shown.
    static engine::Text* Banner() {
        // The banner exists only after a failed start, so each step of the way to its text may
        // come up empty.
        engine::GameObject* canvas = Root("ErrorCanvas");
        engine::Transform* t = canvas ? canvas->transform()->Find("ErrorPanel/ErrorText") : nullptr;
        return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    }
    // Holds the key for two frames and runs one more after letting go, so the reloaded scene is up
    // when this returns. Callers expect exactly one load per press, which means that holding the
    // key must not reload again.
    void PressR() {
        Input::Feed({InputEvent::Kind::KeyDown, {}, 0, KeyCode::R});
        Frames(2);
        Input::Feed({InputEvent::Kind::KeyUp, {}, 0, KeyCode::R});
        Frames(1);
    }
    // Sends the board's mover off and steps until the board announces its clear.
    void Clear() {
        // The count is taken before the move, so clears from earlier rounds do not end the wait. A
        // board that is not cleared within 5 seconds fails here, but the ASSERT leaves only this
        // helper.
        int before = trace.Count("OnClearMessage");
        for (hayfield::Mover* m : hayfield::LevelMovers(Flow()->board())) m->Move();
        ASSERT_TRUE(RunFor(5, [&] { return trace.Count("OnClearMessage") > before; })) << "no clear";
    }
    // Plays of the clear sound (track 6 of the cue sheet) so far.
    int ClearSounds() const {
        int n = 0;
        // The comparison adds 1 for a clip whose name contains the clear sound and 0 for the
        // others.
        for (const std::string& clip : Clips(trace)) n += clip.find("level_clear") != std::string::npos;
        return n;
    }
    // Goes through all events and keeps the time of the last match. Without a match the result is
    // -1.
    float LastTime(const std::string& event) const {
        float t = -1;
        for (const auto& e : trace.events())
            if (e.value("event", "") == event) t = e.value("time", -1.0f);
        return t;
    }

    // Folder of this process's level files, named with the process id so that test runs side by
    // side do not share it.
    fs::path dir;
    // Records from the start of the test. It is never reset, so tests compare counts from before
    // and after a step.
    engine::Trace::Capture trace;
};

// Three boards and three clears go once round the list and end on the first board again, with the
// current level back at 0.
TEST_F(InGameSceneTest, LoopingPlaysTheListInOrderReloadingTwoSecondsAfterEachClear) {
    Load(true, {"b0", "b1", "b2"});
    std::vector<std::string> played{BoardName()};
    for (int clear = 0; clear < 3; ++clear) {
        int loads = trace.Count("SceneLoaded");
        Clear();
        // Allows 3 seconds for a change due after 2. The exact moment is checked on the next line
        // from the times in the trace.
        ASSERT_TRUE(RunFor(3, [&] { return trace.Count("SceneLoaded") > loads; })) << "clear " << clear;
        EXPECT_NEAR(LastTime("SceneLoaded") - LastTime("OnClearMessage"), 2.0f, 0.05f) << "clear " << clear;
        EXPECT_EQ(trace.Count("SceneLoaded"), loads + 1);
        Frames(1);
        played.push_back(BoardName());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Board A", "Board B", "Board C", "Board A"}));
    EXPECT_EQ(InGameScene::currentLevel(), 0);
    // The first load and the three reloads build one board each. Building the whole list every
    // time would give 12.
    EXPECT_EQ(trace.Count("LevelBuilt"), 4);  // only the board in play is built
}

// Without looping, the board left active in the scene is the one played. The effect and its sound
// are due one second after the clear, so there is nothing at 0.9 seconds and both are there at
// 1.1.
TEST_F(InGameSceneTest, WithoutLoopingAClearPlaysTheEffectAndStaysUntilR) {
    Load(false, {"b0", "b1", "b2"}, 1);
    ASSERT_EQ(BoardName(), "Board B");
    Clear();
    RunFor(0.9f);
    EXPECT_FALSE(ClearEffect()->isPlaying());
    EXPECT_EQ(ClearSounds(), 0);
    RunFor(0.2f);
    EXPECT_TRUE(ClearEffect()->isPlaying());
    EXPECT_EQ(ClearSounds(), 1);

    int loads = trace.Count("SceneLoaded");
    // Far longer than the 2 seconds after which a looping scene would have reloaded.
    RunFor(5);
    EXPECT_EQ(trace.Count("SceneLoaded"), loads);
    EXPECT_EQ(BoardName(), "Board B");

    PressR();
    EXPECT_EQ(trace.Count("SceneLoaded"), loads + 1);
    EXPECT_EQ(BoardName(), "Board B");
    // Board B came from the scene and not from the index, which stays untouched without looping.
    EXPECT_EQ(InGameScene::currentLevel(), 0);
}

// The effect comes at 1 second and the change of level at 2, so the waits of 0.5 and 1.5 fall on
// either side of the effect.
TEST_F(InGameSceneTest, KeyRDuringTheClearSequenceReloadsAtOnceAndTheRestNeverRuns) {
    // Before the effect, and between the effect and the level change.
    for (float wait : {0.5f, 1.5f}) {
        SCOPED_TRACE(wait);
        InGameScene::SetCurrentLevel(1);
        Load(true, {"b0", "b1", "b2"});
        Clear();
        RunFor(wait);
        // Counted after the wait, because in the second round the clear sound has already played
        // once.
        int loads = trace.Count("SceneLoaded"), sounds = ClearSounds();
        PressR();
        EXPECT_EQ(trace.Count("SceneLoaded"), loads + 1);
        EXPECT_EQ(BoardName(), "Board B");

        // Outlasts what was left of the old sequence. Had it survived the reload, another load, a
        // late effect or a moved-on index would show below.
        RunFor(3);
        EXPECT_EQ(trace.Count("SceneLoaded"), loads + 1);
        EXPECT_FALSE(ClearEffect()->isPlaying());
        EXPECT_EQ(ClearSounds(), sounds);
        EXPECT_EQ(InGameScene::currentLevel(), 1);
        EXPECT_EQ(BoardName(), "Board B");
    }
}

// One way to start the scene and what must come of it. A row expects either an error text or a
// board in play, never both.
struct StartCase {
    const char* what;
    bool loop;
    json list;
    int active;
    int currentLevel;
    std::string b0File;
    std::string error;  // empty: the scene starts
    std::string board;  // the board in play when it starts
    int levelAfter;     // _currentLevel after the start
};

// Rows with an error must put the same text in the controller, the log and the banner, and key R
// must still work. An index outside the list is no error but wraps: with three boards, 4 becomes 1
// (Board B) and -1 becomes 2 (Board C), and the wrapped value is written back.
TEST_F(InGameSceneTest, StartProblemsAreLoggedAndShownAndTheGameRunsOn) {
    const std::vector<StartCase> cases = {
        {"looping on, empty list", true, json::array(), -1, 0, "boardA.level",
         "InGameScene: stage looping is on but the board list is empty", "", 0},
        {"looping off, no active board", false, {"b0", "b1", "b2"}, -1, 0, "boardA.level",
         "InGameScene: the scene holds no active board", "", 0},
        {"missing entry in the list", true, {"b1", nullptr}, -1, 1, "boardA.level",
         "InGameScene: board 1 of the list is missing", "", 1},
        {"refused level", true, {"b0", "b1"}, -1, 0, "broken.level",
         "InGameScene: level '" + (dir / "broken.level").string() + "' could not be built:\nline 2: map cell 'x' is not one of . _ ^ > v <",
         "", 0},
        {"hand-written board without its parts", true, {"b0"}, -1, 0, "",
         "InGameScene: board 'Board0' cannot start:\nBoard0: _camera: missing", "", 0},
        {"index past the end wraps", true, {"b0", "b1", "b2"}, -1, 4, "boardA.level", "", "Board B", 1},
        {"negative index wraps", true, {"b0", "b1", "b2"}, -1, -1, "boardA.level", "", "Board C", 2},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per row, so the count of errors below belongs to this start alone.
        engine::Log::Capture log;
        InGameScene::SetCurrentLevel(c.currentLevel);
        Load(c.loop, c.list, c.active, c.b0File);
        EXPECT_EQ(Flow()->startError(), c.error);
        EXPECT_EQ(InGameScene::currentLevel(), c.levelAfter);
        if (c.error.empty()) {
            EXPECT_EQ(Banner(), nullptr);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
            EXPECT_EQ(BoardName(), c.board);
            continue;
        }
        EXPECT_TRUE(log.Contains(c.error));
        ASSERT_NE(Banner(), nullptr);
        EXPECT_EQ(Banner()->text(), c.error);
        // The runtime must keep stepping with the error on screen.
        Frames(30);
        int loads = trace.Count("SceneLoaded");
        PressR();  // still the way out
        EXPECT_EQ(trace.Count("SceneLoaded"), loads + 1);
        // The reload meets the same problem, so the banner has to be there again.
        ASSERT_NE(Banner(), nullptr);
    }
}

// --- the player flow: the stored level number chooses the board and counts the clears ---

int Stored() { return hayfield::NormalStageService::I().TotalCount(); }
// Writes the number straight into the preferences, so tests can also store values that normal play
// would not, such as 0 or negative ones.
void Store(int n) { engine::PlayerPrefs::SetInt(hayfield::NormalStageService::STAGE_TOTAL_COUNT, n); }
// Reads the level label from the HUD, so the scene must have been loaded with the player flow.
std::string Label() { return engine::FindObjectOfType<hayfield::InGameSceneVM>()->stageLevel()->text(); }

// The board is (level - 1) modulo the number of boards: level 8 of three gives 7 % 3 = 1, Board B.
// The label keeps the full number and does not wrap.
TEST_F(InGameSceneTest, PlayerFlowPlaysTheBoardOfTheStoredLevelNumberAndLabelsIt) {
    struct Case { int stored; const char* board; const char* label; } cases[] = {
        {1, "Board A", "LEVEL 1"},
        {2, "Board B", "LEVEL 2"},
        {3, "Board C", "LEVEL 3"},
        {4, "Board A", "LEVEL 4"},   // the list repeats: level N+1 of N boards is the first again
        {8, "Board B", "LEVEL 8"},
        {0, "Board A", "LEVEL 1"},   // a damaged store starts the player at 1 again
        {-7, "Board A", "LEVEL 1"},
        {std::numeric_limits<int>::min(), "Board A", "LEVEL 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        InGameScene::SetCurrentLevel(2);  // what the process remembers does not matter
        Store(c.stored);
        LoadPlayerFlow();
        EXPECT_EQ(BoardName(), c.board);
        EXPECT_EQ(Label(), c.label);
    }
    // The largest int must work without overflow; (2147483647 - 1) % 3 is 0.
    EXPECT_EQ(InGameScene::BoardIndexForLevel(std::numeric_limits<int>::max(), 3), (std::numeric_limits<int>::max() - 1) % 3);
    // Called directly, a negative level still gives an index inside the list: -1 - 1 = -2, which
    // wraps to 1. In the game a number below 1 is taken as level 1 first, as the rows above show.
    EXPECT_EQ(InGameScene::BoardIndexForLevel(-1, 3), 1);
}

// A clear raises the stored number at once, while the board changes only after the delay.
TEST_F(InGameSceneTest, PlayerFlowCountsAClearAtOnceAndPlaysTheNextLevelsBoard) {
    Store(2);
    LoadPlayerFlow();
    ASSERT_EQ(BoardName(), "Board B");
    Clear();
    // Stored before the celebration: closing the game now keeps the level.
    EXPECT_EQ(Stored(), 3);
    Frames(2);
    // Announces the same board as solved once more. The number must stay at 3, or the player would
    // skip a level.
    engine::FindObjectOfType<hayfield::PuzzleBoard>()->OnSolved(nullptr);  // a second clear message counts nothing
    EXPECT_EQ(Stored(), 3);
    int loads = trace.Count("SceneLoaded");
    ASSERT_TRUE(RunFor(4, [&] { return trace.Count("SceneLoaded") > loads; }));
    Frames(1);
    EXPECT_EQ(BoardName(), "Board C");
    EXPECT_EQ(Label(), "LEVEL 3");
    // Level 3 gives index 2, so the static index follows the stored number.
    EXPECT_EQ(InGameScene::currentLevel(), 2);
}

// With its delay of 1.5 seconds the banner is missing at 1.4 and there at 1.6, still ahead of the
// board change at 2. It must name level 2, the one just cleared, although the stored number is
// already 3.
TEST_F(InGameSceneTest, TheClearShowsItsBannerWithTheLevelNumberBeforeTheBoardChanges) {
    Store(2);
    LoadPlayerFlow();
    auto* banner = engine::FindObjectOfType<hayfield::ClearBanner>();
    Clear();
    RunFor(1.4f);
    EXPECT_EQ(banner->label(), nullptr);  // not before its delay
    RunFor(0.2f);
    ASSERT_NE(banner->label(), nullptr);
    EXPECT_EQ(banner->label()->text(), "LEVEL 2 COMPLETE");
}

TEST_F(InGameSceneTest, AfterTheLastBoardTheFirstTimeThroughTheFinishScreenHoldsPlayUntilItCloses) {
    Store(3);
    LoadPlayerFlow();
    ASSERT_EQ(BoardName(), "Board C");
    Clear();
    // Taken after the clear, so any reload within the next 3 seconds shows. Without the finish
    // screen one would come after 2.
    int loads = trace.Count("SceneLoaded");
    RunFor(3);
    auto* finish = engine::FindObjectOfType<hayfield::FinishScreen>();
    ASSERT_TRUE(finish->shown());
    EXPECT_NE(finish->message()->text().find("all 3 levels"), std::string::npos);
    EXPECT_EQ(trace.Count("SceneLoaded"), loads);  // it waits for the player
    // Closing the screen is what lets play go on. The stored number is 4 by now, and (4 - 1) % 3 =
    // 0 brings back the first board.
    finish->continueButton()->onClick().Invoke();
    Frames(2);
    EXPECT_EQ(trace.Count("SceneLoaded"), loads + 1);
    EXPECT_EQ(BoardName(), "Board A");
    EXPECT_EQ(Label(), "LEVEL 4");

    // The second time through, the last board goes straight on.
    Store(6);
    LoadPlayerFlow();
    ASSERT_EQ(BoardName(), "Board C");
    Clear();
    loads = trace.Count("SceneLoaded");
    ASSERT_TRUE(RunFor(3, [&] { return trace.Count("SceneLoaded") > loads; }));
    Frames(1);
    EXPECT_FALSE(engine::FindObjectOfType<hayfield::FinishScreen>()->shown());
    EXPECT_EQ(BoardName(), "Board A");
}

// Level 1 shows the hint and the mover's first move takes it away for good. Level 2 never gets
// one.
TEST_F(InGameSceneTest, TheFirstLevelPointsAtTheMoverUntilTheFirstTap) {
    Store(1);
    LoadPlayerFlow();
    Frames(1);
    auto* hint = engine::FindObjectOfType<hayfield::TapHint>();
    ASSERT_NE(hint->hint(), nullptr);
    EXPECT_TRUE(hint->hint()->activeInHierarchy());
    // The move is started directly and not by a tap on the screen, so the hint has to react to the
    // mover setting off.
    hayfield::LevelMovers(Flow()->board()).front()->Move();
    Frames(1);
    EXPECT_EQ(hint->hint(), nullptr);

    Store(2);
    LoadPlayerFlow();
    // Gives a wrongly made hint as many frames to appear as it had on level 1.
    Frames(2);
    EXPECT_EQ(engine::FindObjectOfType<hayfield::TapHint>()->hint(), nullptr);
}

// The words stay whole on screen wherever the mover is, also at a side of a narrow screen.
TEST_F(InGameSceneTest, TheHintsWordsStayOnScreenBesideAMoverAtTheEdge) {
    struct Case { int w, h; };
    // The screen size is static and outlives the scene, so it is noted here and put back at the
    // end.
    const Case was{engine::Screen::width(), engine::Screen::height()};
    for (Case c : {Case{540, 960}, Case{1080, 2340}, Case{1536, 2048}, Case{1920, 1080}}) {
        // One percent in from either side: on a width of 540 the mover stands at x 5.4 or 534.6,
        // where a label centred on it would run off the screen.
        for (float side : {0.01f, 0.99f}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(side));
            engine::Screen::SetSize(c.w, c.h);
            Store(1);
            LoadPlayerFlow();
            Frames(1);
            auto* hint = engine::FindObjectOfType<hayfield::TapHint>();
            ASSERT_NE(hint->hint(), nullptr);
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            engine::Transform* mover = hayfield::LevelMovers(Flow()->board()).front()->transform();
            // Only the x of the screen point is replaced. Its y and depth are kept, so the mover
            // slides sideways in the view and stays at the same distance from the camera.
            engine::Vector3 at = cam->WorldToScreenPoint(mover->position());
            mover->SetPosition(cam->ScreenToWorldPoint({side * static_cast<float>(c.w), at.y, at.z}));
            // The hint needs a frame to follow the mover before its label is measured.
            Frames(1);
            engine::Vector3 corners[4];
            hint->hint()->transform()->Find("Label")->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
            // Only left and right are checked, as the mover is shifted only sideways.
            EXPECT_GE(corners[0].x, 0.0f);
            EXPECT_LE(corners[2].x, static_cast<float>(c.w));
        }
    }
    engine::Screen::SetSize(was.w, was.h);
}

}  // namespace
