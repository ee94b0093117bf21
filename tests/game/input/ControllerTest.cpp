/*
 * Drives UserMouseRecorder by key taps in a headless runtime: Q starts and stops a recording, P
 * starts and stops a replay, and both change the engine's time scale. The fixture supplies a fixed
 * clock and a temporary data folder, so the name and place of a saved recording are known in
 * advance. Further cases cover when the component turns itself off, what it puts back when
 * destroyed, and a demo that drops cubes at replayed presses. The last test parses the speed
 * settings without any runtime.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/FindObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/framework/DevActions.h"
#include "game/input/Demo.h"
#include "game/input/UserMouseRecorder.h"
#include "InputTestSupport.h"

using namespace hayfield;
using namespace inputtest;
using engine::KeyCode;
namespace fs = std::filesystem;

namespace {

// tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for March 2024. File names built
// from this carry the stamp 20240305140709, the date followed by the time with each part padded to
// two digits.
std::tm March5() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

// A controller in a runtime whose data folder is a fresh temporary folder; recording speed 0.5,
// replay speed 2.
class ControllerTest : public InputTest {
protected:
    // Builds the runtime itself instead of calling the base SetUp, because it needs its own
    // options. The process id keeps test processes running side by side out of each other's
    // folders, and leftovers of an earlier run are removed first.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hf-recorder-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        auto o = hftest::HeadlessOptions();
        // Outside developer mode the recorder turns itself off, so the cases that use it need
        // this.
        o.developerMode = true;
        o.dataDir = dir.string();
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        // The runtime ends before its data folder is removed, because a recorder destroyed while
        // recording writes its file there.
        runtime.reset();
        fs::remove_all(dir);
    }
    UserMouseRecorder* Make(std::shared_ptr<UserMouseRecorderConfigData> config =
                                std::make_shared<UserMouseRecorderConfigData>(0.5f, 2.0f)) {
        auto* go = engine::GameObject::Create("Recorder");
        // The object stays inactive until both config and clock are set, since a recorder that
        // wakes without settings turns itself off.
        go->SetActive(false);
        auto* r = go->AddComponent<UserMouseRecorder>();
        r->SetConfig(std::move(config));
        r->SetClock(March5);
        go->SetActive(true);
        Frames(1);
        return r;
    }
    fs::path dir;
};

TEST_F(ControllerTest, QRecordsAtItsSpeedAndSavesANamedDocumentInTheDataFolder) {
    EXPECT_EQ(UserMouseRecorder::RecordFileName(March5()), "UserMouseRecord_20240305140709.json");
    UserMouseRecorder* r = Make();
    Tap(KeyCode::Q);
    EXPECT_TRUE(r->mouseRecorder()->IsRecording());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // While recording, the facade reads through the recorder itself, which is how it gets to see
    // the input.
    EXPECT_EQ(NelInput::inputStrategy().get(), r->mouseRecorder());
    Press({10, 10});
    Frames(1);
    Release({10, 10});
    Frames(1);
    // The second tap ends the recording, and that one step has to save the file, restore the time
    // scale and give the facade its default strategy back.
    Tap(KeyCode::Q);
    EXPECT_FALSE(r->mouseRecorder()->IsRecording());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(NelInput::inputStrategy(), UserMouseRecorder::DefaultInputStrategy());
    fs::path want = dir / "Assets/External/Nel/UserMouseRecorder/Data/UserMouseRecord_20240305140709.json";
    EXPECT_EQ(fs::path(r->lastRecordPath()), want);
    ASSERT_TRUE(fs::exists(want));
    ASSERT_TRUE(r->config()->RecordsData);
    EXPECT_EQ(r->config()->RecordsData->path(), want.string());
    EXPECT_EQ(UserMouseRecorder::NewestRecordFile(), want.string());

    // A second recording stopped in the same second gets a name of its own.
    Tap(KeyCode::Q);
    Tap(KeyCode::Q);
    // The clock returns the same second again, so the plain name is already taken and the new file
    // gets the suffix _2.
    EXPECT_EQ(fs::path(r->lastRecordPath()).filename(), "UserMouseRecord_20240305140709_2.json");
    EXPECT_TRUE(fs::exists(want));
    // Both names carry the same stamp, so the newest file has to be told by more than the stamp;
    // the suffixed one must win.
    EXPECT_EQ(UserMouseRecorder::NewestRecordFile(), r->lastRecordPath());
}

TEST_F(ControllerTest, TheShippedScenesCarryTheRecorderWithItsSettings) {
    for (const char* scene : {"Ingame", "Promo", "RecorderDemo"}) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(scene)) << scene;
        auto* r = engine::FindObjectOfType<UserMouseRecorder>();
        ASSERT_TRUE(r) << scene;
        EXPECT_TRUE(r->enabled()) << scene;
        ASSERT_TRUE(r->config()) << scene;
        EXPECT_EQ(r->config()->MouseRecordingSpeed(), 1.0f);
        EXPECT_EQ(r->config()->MouseSimulateSpeed(), 1.0f);
    }
    // Checked after the loop, so this looks at the last scene loaded, RecorderDemo.
    EXPECT_TRUE(engine::FindObjectOfType<Demo>());
}

TEST_F(ControllerTest, QDuringAReplayStartsANewRecordingAndPDuringARecordingReplaysIt) {
    UserMouseRecorder* r = Make();
    Tap(KeyCode::Q);
    Press({10, 10});
    Frames(1);
    Release({10, 10});
    Frames(3);
    // P while recording: the recording stops and is saved, its replay starts at once.
    Tap(KeyCode::P);
    EXPECT_FALSE(r->mouseRecorder()->IsRecording());
    EXPECT_TRUE(r->mouseRecorder()->IsSimulating());
    // The scale goes from the recording speed 0.5 to the replay speed 2, not back to 1.
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    // A path here shows that P saved the recording before replaying it, although Q was never used
    // to stop it.
    EXPECT_FALSE(r->lastRecordPath().empty());
    size_t recorded = r->mouseRecorder()->GetRecords().ClickRecords.size();
    EXPECT_GT(recorded, 0u);

    // Q while replaying: the replay stops and a new recording starts at its own speed.
    Tap(KeyCode::Q);
    EXPECT_FALSE(r->mouseRecorder()->IsSimulating());
    EXPECT_TRUE(r->mouseRecorder()->IsRecording());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // Ends the second recording, so the recorder is idle and holds a latest recording for the P
    // steps below.
    Tap(KeyCode::Q);

    // P when idle replays the latest recording, a second P stops it.
    Tap(KeyCode::P);
    EXPECT_TRUE(r->mouseRecorder()->IsSimulating());
    Tap(KeyCode::P);
    EXPECT_FALSE(r->mouseRecorder()->IsSimulating());
    // Stopping a replay by hand must restore the same state as stopping a recording: scale 1 and
    // the default strategy.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(NelInput::inputStrategy(), UserMouseRecorder::DefaultInputStrategy());
}

TEST_F(ControllerTest, OffWithoutSettingsOrOutsideDeveloperMode) {
    UserMouseRecorder* bare = Make(nullptr);
    EXPECT_FALSE(bare->enabled());
    // Turned off for want of settings, it makes no strategy at all, so callers must expect null
    // here.
    EXPECT_EQ(bare->mouseRecorder(), nullptr);
    Tap(KeyCode::Q);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(NelInput::inputStrategy(), NelInput::defaultStrategy());

    // The first runtime is gone before the second is made. The data folder stays the same, so the
    // missing Assets folder checked below shows that neither half of the test wrote a recording.
    runtime.reset();
    auto o = hftest::HeadlessOptions();
    o.dataDir = dir.string();
    runtime = std::make_unique<engine::Runtime>(o);  // a player's run
    UserMouseRecorder* r = Make();
    EXPECT_FALSE(r->enabled());
    Tap(KeyCode::Q);
    Tap(KeyCode::P);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(fs::exists(dir / "Assets"));
    // A recorder that is off also adds nothing to the developer panel.
    EXPECT_TRUE(runtime->Service<DevActions>().actions().empty());
}

TEST_F(ControllerTest, DestroyedMidRecordingItSavesRestoresTheTimeScaleAndLeavesThePanel) {
    UserMouseRecorder* r = Make();
    auto& dev = runtime->Service<DevActions>();
    EXPECT_EQ(dev.actions().size(), 3u);
    ASSERT_TRUE(dev.Run("Recorder/Start recording"));
    // A report is the action's path, a colon and the text the action returned.
    EXPECT_EQ(dev.reports().back(), "Recorder/Start recording: recording");
    Frames(5);
    // Held weakly, so the test does not itself keep the recorder's strategy alive past the
    // object's destruction.
    std::weak_ptr<IInputStrategy> recorder = NelInput::inputStrategy();
    // The recording is still running, so destruction has to do what the stop key does elsewhere:
    // save, and restore the scale and the input strategy.
    engine::Object::Destroy(r->gameObject());
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(fs::exists(dir / "Assets/External/Nel/UserMouseRecorder/Data/UserMouseRecord_20240305140709.json"));
    EXPECT_TRUE(dev.actions().empty());
    // Whatever strategy the facade holds is alive and reads the engine.
    Press({3, 4});
    Frames(1);
    EXPECT_TRUE(NelInput::GetMouseButtonDown(0));
    (void)recorder;
}

TEST_F(ControllerTest, TheDemoDropsACubeAtEachReplayedPressForOneSecond) {
    auto* camObj = engine::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    UserMouseRecorder* r = Make();
    r->gameObject()->AddComponent<Demo>();
    // Two presses, at the lower left and the upper right, half a second apart.
    engine::Screen::SetSize(540, 960);
    Tap(KeyCode::Q);
    Move({100, 200});
    Press({100, 200});
    Frames(2);
    Release({100, 200});
    Frames(30);
    Move({400, 700});
    Press({400, 700});
    Frames(2);
    Release({400, 700});
    Frames(5);
    Tap(KeyCode::Q);
    Frames(120);  // the recording's own cubes are gone
    ASSERT_TRUE(engine::FindObjectsOfType<engine::Transform>().size() > 0);
    // Searches afresh on each call, because cubes come and go between frames, and picks them out
    // by object name.
    auto cubes = [] {
        std::vector<engine::GameObject*> out;
        for (auto* t : engine::FindObjectsOfType<engine::Transform>())
            if (t->gameObject()->name() == "DemoCube") out.push_back(t->gameObject());
        return out;
    };
    EXPECT_TRUE(cubes().empty());

    Tap(KeyCode::P);
    std::vector<engine::Vector3> seen;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        for (auto* c : cubes()) {
            engine::Vector3 s = cam->WorldToScreenPoint(c->transform()->position());
            bool known = false;
            // A cube stays for many frames, so its screen position is added only once. A position
            // is already known when it lies within half a pixel of a noted one in both x and y;
            // the presses at (100, 200) and (400, 700) therefore give exactly two entries, in the
            // order they were replayed.
            for (auto& p : seen) known = known || (std::abs(p.x - s.x) < 0.5f && std::abs(p.y - s.y) < 0.5f);
            if (!known) seen.push_back(s);
        }
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 100, 0.5f);
    EXPECT_NEAR(seen[0].y, 200, 0.5f);
    // The third coordinate is the depth from the camera, so cubes are expected 10 units in front
    // of it.
    EXPECT_NEAR(seen[0].z, 10, 1e-3f);
    EXPECT_NEAR(seen[1].x, 400, 0.5f);
    EXPECT_NEAR(seen[1].y, 700, 0.5f);
    EXPECT_TRUE(cubes().empty());  // each lasted 1 s of game time
}

}  // namespace

namespace {

TEST(RecorderSettings, SpeedsReadFromJsonAndAnythingElseIsRefused) {
    std::string error;
    auto c = UserMouseRecorderConfigData::Parse(R"({"MouseRecordingSpeed": 0.5, "MouseSimulateSpeed": 2})", "cfg", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->MouseRecordingSpeed(), 0.5f);
    EXPECT_EQ(c->MouseSimulateSpeed(), 2.0f);
    // A freshly parsed config holds no recording; RecordsData is filled at run time, and naming it
    // in the settings is an error, as the last bad case shows.
    EXPECT_FALSE(c->RecordsData);
    // Each pair is a settings text and a part of the message it must produce. The leading cfg is
    // the source name passed to Parse. A speed of 0 is refused because the range starts above 0,
    // and 1e400 because it does not fit a number.
    const std::pair<const char*, const char*> bad[] = {
        {"{", "cfg: line 1, column 2: malformed JSON"},
        {R"({"MouseRecordingSpeed": 1e400})", "cfg: malformed JSON: number overflow"},
        {R"({"MouseRecordingSpeed": 0})", "cfg: MouseRecordingSpeed: expected a time scale above 0 (at most 100), got 0"},
        {R"({"MouseSimulateSpeed": "fast"})", "cfg: MouseSimulateSpeed: expected a time scale above 0"},
        {R"({"RecordsData": "x.json"})", "cfg: unknown key \"RecordsData\""},
    };
    for (auto [text, says] : bad) {
        // The same error string is reused for all cases, so Parse has to set a message for each
        // refusal.
        EXPECT_FALSE(UserMouseRecorderConfigData::Parse(text, "cfg", error)) << text;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

}  // namespace
