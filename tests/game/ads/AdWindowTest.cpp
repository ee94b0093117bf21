// The ads as a person meets them: in a real window over the shipped scene, shown from the
// developer panel's actions and closed by pointer presses on their close buttons. Needs a display
// (run it under xvfb-run); set HF_AD_SCREENSHOTS to a folder to keep what it saw.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/render/Screenshot.h"
#include "game/ads/AdBoot.h"
#include "game/framework/DevActions.h"
#include "AdsFixture.h"

using namespace hayfield;

namespace {

// Two timetables run side by side and must agree: the steps ask for ads and take pictures, and the
// input script presses. The interstitial asked for at 2.5 s is closed by the press at 3.55 s. The
// rewarded video asked for at 6 s ends at 8 s and is closed at 9.55 s, which leaves its 0.3 s
// verdict ample time before the quit at 11.5 s.
TEST(AdWindowTest, TestCardsShowInTheWindowAndCloseOnAPress) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    engine::ApplicationDef def;
    def.runtime = hftest::HeadlessOptions();
    def.runtime.headless = false;
    def.runtime.render = true;
    def.runtime.developerMode = true;
    def.runtime.mute = true;
    def.vsync = false;
    const char* shots = std::getenv("HF_AD_SCREENSHOTS");
    std::vector<std::string> reports;
    engine::Trace::Capture trace;
    struct Step {
        float at;
        std::function<void()> run;
        bool done = false;
    };
    std::vector<Step> steps;
    // Returns a step to run later; with no folder set, that step does nothing.
    auto shot = [shots](const char* name) {
        return [shots, name] {
            if (shots) engine::Screenshot::Capture(std::string(shots) + "/" + name);
        };
    };
    auto dev = [](const char* action) {
        return [action] { engine::Runtime::Get().Service<DevActions>().Run(action); };
    };
    steps.push_back({2.5f, dev("Ads/Interstitial")});
    steps.push_back({3.0f, shot("window_interstitial.png")});
    steps.push_back({6.0f, dev("Ads/Rewarded video")});
    steps.push_back({7.0f, shot("window_rewarded.png")});
    steps.push_back({8.8f, shot("window_rewarded_end.png")});
    steps.push_back({11.5f, [] { engine::Runtime::Get().Quit(); }});

    def.onStart = [&] {
        auto settings = adstest::SteadyNetwork();
        settings.rewardedLength = 2.0f;
        adstest::Mediation::Configure(settings);
        // The person's presses: the close button at the top right of a 540 x 960 window.
        std::string err;
        // Here y counts up from the bottom edge, so 907 of 960 lies near the top.
        auto script = engine::InputScript::Parse(R"([
            {"time": 3.5, "type": "move", "x": 487, "y": 907}, {"time": 3.55, "type": "tap", "x": 487, "y": 907},
            {"time": 9.5, "type": "move", "x": 487, "y": 907}, {"time": 9.55, "type": "tap", "x": 487, "y": 907}])",
                                                 "presses", err);
        ASSERT_TRUE(script) << err;
        script->Install();
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Ingame"));
        engine::Runtime::Get().AddHook(engine::FramePhase::EndOfFrame, [&steps] {
            // A step is due once its time has passed, so a long frame delays it but cannot skip
            // it, and steps due together run in list order. The done flag keeps a step from
            // running again on later frames.
            for (Step& s : steps)
                if (!s.done && engine::Time::time() >= s.at) {
                    s.done = true;
                    s.run();
                }
        });
    };
    engine::Application app(def);
    if (!app.ok()) GTEST_SKIP() << "no window: " << app.error();
    app.Run();
    // Copied after the loop has ended, while the application and its services still exist.
    reports = app.runtime().Service<DevActions>().reports();
    auto has = [&](const std::string& t) {
        for (auto& r : reports)
            if (r.find(t) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Ads/Interstitial: success (closed)"));
    EXPECT_TRUE(has("Ads/Rewarded video: success (reward granted)"));
    // One report for each of the two requests; a double report would show here.
    EXPECT_EQ(trace.Count("AdServiceReport"), 2);
}

}  // namespace
