// Each module's state is the runtime's: a runtime made while another lives (as tests and tools
// do) starts fresh, and the outer one finds its own state again when the inner one ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/LayerNames.h"
#include "engine/input/Input.h"
#include "game/framework/ParameterService.h"
#include "game/input/NelInput.h"
#include "libs/tween/TweenSettings.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Gives the first number a seed leads to, by which the random case recognises its seeding. The
// probe is a runtime of its own, so the generator seeded here ends with it.
uint32_t FirstDrawAfterSeed(uint32_t seed) {
    Runtime probe(hftest::HeadlessOptions());
    Random::InitState(seed);
    return Random::NextU32();
}

// One module's state, as a change and a question about it. In a fresh runtime the question must
// answer false, and after the change true. It is asked several times over, so asking must not undo
// the change.
struct Case {
    const char* module;
    std::function<void(Runtime&)> write;  // changes the module's state in the current runtime
    std::function<bool()> written;        // whether the current runtime sees that change
};

TEST(RuntimeState, NestedAndLaterRuntimesDoNotSeeEachOthersState) {
    const fs::path layers = fs::temp_directory_path() / ("hf-runtime-state-" + std::to_string(::getpid()) + ".json");
    // "Hay" is the fourth entry, so its layer number is 3.
    std::ofstream(layers) << R"({"layers": ["Default", "", "", "Hay"]})";
    const uint32_t seven = FirstDrawAfterSeed(7);
    const Case cases[] = {
        {"time", [](Runtime& rt) { rt.StepFrames(3); }, [] { return Time::frameCount() == 3; }},
        {"random", [](Runtime&) { Random::InitState(7); },
         [seven] {
             // When the draw does not match, it is not put back; that does not matter, since write
             // seeds afresh before the next question.
             bool seeded = Random::NextU32() == seven;
             if (seeded) Random::InitState(7);  // looking draws a number: put it back
             return seeded;
         }},
        {"screen", [](Runtime&) { Screen::SetSize(100, 200); }, [] { return Screen::width() == 100; }},
        {"scenes", [](Runtime&) { GameObject::Create("Marker"); },
         [] { return SceneManager::activeScene()->Find("Marker") != nullptr; }},
        {"input",
         [](Runtime&) {
             // The key event is fed and a frame begun by hand, because GetKey reports the state as
             // of the current frame.
             InputEvent e;
             e.kind = InputEvent::Kind::KeyDown;
             e.key = KeyCode::Space;
             Input::Feed(e);
             Input::BeginFrame();
         },
         [] { return Input::GetKey(KeyCode::Space); }},
        {"layer table", [&layers](Runtime&) { LayerNames::Load(layers.string()); },
         [] { return LayerNames::NameToLayer("Hay") == 3; }},
        {"settings store", [](Runtime&) { PlayerPrefs::SetInt("RuntimeStateTest", 5); },
         [] { return PlayerPrefs::GetInt("RuntimeStateTest", 0) == 5; }},
        {"tween settings", [](Runtime&) { tween::Settings().defaultEase = tween::Ease::Linear; },
         [] { return tween::Settings().defaultEase == tween::Ease::Linear; }},
        {"game singleton",
         [](Runtime&) {
             // The value 2 cannot be confused with the 0 that a service without rows answers.
             hayfield::ParameterService::I().Init(std::make_shared<const std::vector<hayfield::ParameterDTO>>(
                 std::vector<hayfield::ParameterDTO>{{1, "Coins", 2}}));
         },
         [] { return hayfield::ParameterService::I().GetParam("Coins") == 2.0f; }},
        {"input facade",
         [](Runtime&) { hayfield::NelInput::InjectInputStrategy(std::make_shared<hayfield::DefaultInputStrategy>()); },
         [] { return hayfield::NelInput::inputStrategy() != hayfield::NelInput::defaultStrategy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Held by pointer so that it can be ended before the later runtime is made in the same
        // scope.
        auto outer = std::make_unique<Runtime>(hftest::HeadlessOptions());
        // Guards the case itself: a question already answered true in a fresh runtime would make
        // the checks below meaningless.
        ASSERT_FALSE(c.written());
        c.write(*outer);
        ASSERT_TRUE(c.written());
        {
            // The block ends the inner runtime before the next check, which is the moment the
            // outer one must be current again.
            Runtime inner(hftest::HeadlessOptions());
            EXPECT_FALSE(c.written()) << "a nested runtime sees the outer one's state";
            // Writing in the inner runtime as well gives its end something to discard. If the two
            // shared the frame count, for instance, the outer one would now read 6 instead of 3.
            c.write(inner);
        }
        EXPECT_TRUE(c.written()) << "the outer runtime lost its state to the nested one";
        outer.reset();
        // No other runtime is alive here, so this catches state left behind in the process, where
        // the nested one catches state shared between live runtimes.
        Runtime later(hftest::HeadlessOptions());
        EXPECT_FALSE(c.written()) << "a later runtime sees an earlier one's state";
    }
    fs::remove(layers);
}

}  // namespace
