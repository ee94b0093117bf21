#pragma once
// The in-game HUD alone in a scene ("HudScene") of a headless runtime: in developer mode unless
// the fixture's constructor says otherwise (the clear and reset buttons and key A are developer
// tools).
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "game/flow/InGameSceneVM.h"
#include "tests/support/RuntimeFixture.h"

namespace hftest {

class HudTest : public RuntimeTest {
protected:
    void SetUp() override {
        engine::RuntimeOptions o = HeadlessOptions();
        o.developerMode = developerMode;
        runtime = std::make_unique<engine::Runtime>(o);
        engine::SceneManager::RegisterScene("HudScene", [](const std::string&, engine::Scene& scene) {
            hayfield::BuildInGameHud(scene);
            return true;
        });
    }
    // (Re)loads the HUD scene and runs its first frame.
    void LoadHud() {
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("HudScene"));
        Frames(1);
    }
    bool developerMode = true;
};

}  // namespace hftest
