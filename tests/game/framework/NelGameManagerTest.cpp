/*
 * Checks that NelGameManager connects attribution at its start and on a resume, sets the frame
 * rate and log echo one frame later, and stays the only instance across a scene reload. The tests
 * step frames by hand and count the AttributionConnect trace entries, so the number of frames
 * between two checks is part of what they assert. The last test turns to GlobalWord, which reads
 * the attribution key from a configuration file and must report a bad one without showing it.
 */
#include "game/framework/NelGameManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/framework/GlobalWord.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::SceneManager;
using engine::Time;
using hayfield::NelGameManager;

// The manager switches the process-wide log echo off; every test gets it back.
class NelGameManagerTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The first test expects echo to be on after one frame, whatever an earlier test in the
        // process left behind.
        Log::SetEcho(true);
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        // Set after the base teardown, so nothing that runs there can leave echo off.
        Log::SetEcho(true);
    }
    static void RegisterManagerScene() {
        // The builder runs on each load, so loading the scene again creates a second manager, the
        // copy that the reload test needs.
        SceneManager::RegisterScene("ManagerScene", [](const std::string&, engine::Scene& scene) {
            GameObject::Create("NelGameManager", &scene)->AddComponent<NelGameManager>();
            return true;
        });
    }
};

TEST_F(NelGameManagerTest, FrameRateAndLoggerChangeOneFrameAfterStart) {
    engine::Trace::Capture trace;
    // Any value other than the manager's 60 would do; it makes the change visible.
    Time::SetTargetFrameRate(30);
    GameObject::Create("NelGameManager")->AddComponent<NelGameManager>();
    Frames(1);  // Start runs in this frame
    EXPECT_EQ(trace.Count("AttributionConnect"), 1);
    EXPECT_EQ(Time::targetFrameRate(), 30);
    EXPECT_TRUE(Log::echo());
    Frames(1);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_FALSE(Log::echo());
    EXPECT_EQ(trace.Count("AttributionConnect"), 1);
}

TEST_F(NelGameManagerTest, OnlyAResumeConnectsAgain) {
    engine::Trace::Capture trace;
    GameObject::Create("NelGameManager")->AddComponent<NelGameManager>();
    Frames(1);
    runtime->SetPaused(true);
    Frames(1);
    EXPECT_EQ(trace.Count("AttributionConnect"), 1);
    // The resume connects inside this call; no frame is stepped before the count is checked.
    runtime->SetPaused(false);
    EXPECT_EQ(trace.Count("AttributionConnect"), 2);
}

TEST_F(NelGameManagerTest, KeptAcrossReloadWhileTheCopyDestroysItself) {
    engine::Trace::Capture trace;
    RegisterManagerScene();
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("ManagerScene"));
    Frames(2);
    // A Ref turns false once its object is destroyed, so it can tell below whether the first
    // manager survived.
    Ref<NelGameManager> first = NelGameManager::I();
    ASSERT_TRUE(first);
    hayfield::NelTimer* timer = first->Timer();

    SceneManager::LoadScene("ManagerScene");
    Frames(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(NelGameManager::I(), first.get());
    EXPECT_EQ(first->Timer(), timer);
    // The kept manager is no longer among the scene's roots and the copy is gone, so the reloaded
    // scene is empty.
    EXPECT_TRUE(SceneManager::activeScene()->rootObjects().empty());
    EXPECT_EQ(trace.Count("AttributionConnect"), 1);  // the copy never started
}

TEST_F(NelGameManagerTest, MissingOrMalformedKeyIsOneLogLineWithoutTheValue) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hf-appconfig-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* content;
        const char* why;
    };
    // A null content means that no file is written for the case.
    const Case cases[] = {
        {nullptr, "cannot be read"},
        {"{ not json", "not valid JSON"},
        {R"({"attribution": {}})", "missing"},
        {R"({"attribution": {"key": 7}})", "not a string"},
        {R"({"attribution": {"key": "secretlowercasevalue0123456789ab"}})", "malformed"},
    };
    for (const Case& c : cases) {
        fs::path file = dir / "AppConfig.json";
        // Clears what the previous case or an aborted run left, or the unreadable case could find
        // a file.
        fs::remove(file);
        if (c.content) std::ofstream(file) << c.content;
        Log::Capture log;
        EXPECT_EQ(hayfield::GlobalWord::ReadAttributionKey(file.string()), "") << c.why;
        ASSERT_EQ(log.entries().size(), 1u) << c.why;
        EXPECT_NE(log.entries()[0].message.find(c.why), std::string::npos) << log.entries()[0].message;
        // Only the last case's key contains this word, so finding it would mean the refused value
        // was logged.
        EXPECT_EQ(log.entries()[0].message.find("secret"), std::string::npos);
    }
    fs::remove_all(dir);

    // The shipped configuration has a well-formed key; the running game never logs it.
    Log::Capture log;
    const std::string& key = hayfield::GlobalWord::AttributionKey();
    EXPECT_EQ(key.size(), 32u);
    GameObject::Create("NelGameManager")->AddComponent<NelGameManager>();
    Frames(2);
    // The capture was opened before the key was read, so lines logged by that read are searched
    // too.
    for (auto& e : log.entries()) EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
}

}  // namespace
