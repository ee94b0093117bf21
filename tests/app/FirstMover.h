#pragma once
// Where a fresh player's first board shows its first mover, as a fraction of the default screen:
// the shipped scene frames each board for the screen, so the spot follows the level's layout. A
// level run of that board plays in the same set-up, so it shows the mover there too.
#include "engine/core/FindObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelBuilder.h"
#include "game/flow/InGameScene.h"
#include "game/input/TapDriver.h"
#include "tests/support/RuntimeFixture.h"

namespace hftest {

inline engine::Vector2 FirstMoverOnScreen() {
    engine::Runtime rt(HeadlessOptions());
    engine::Vector2 at{0.5f, 0.5f};
    if (!engine::SceneManager::LoadSceneImmediate("Ingame")) return at;
    rt.StepFrames(45);
    auto* flow = engine::FindObjectOfType<hayfield::InGameScene>();
    engine::Camera* cam = engine::Camera::main();
    if (!flow || !flow->board() || !cam) return at;
    engine::Vector3 s = hayfield::TapDriver::ScreenPoint(*hayfield::LevelMovers(flow->board()).front(), *cam);
    return {s.x / static_cast<float>(engine::Screen::width()), s.y / static_cast<float>(engine::Screen::height())};
}

}  // namespace hftest
