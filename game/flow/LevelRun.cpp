/*
 * Builds a scene for trying one level file. It loads the host scene, finds the InGameScene in it,
 * adds a new board that reads the file, and tells the flow to play only that board before the
 * host's own boards are destroyed.
 */
#include "game/flow/LevelRun.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/serialize/SceneLoader.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/InGameScene.h"

namespace hayfield {

bool BuildLevelRunScene(const std::string& levelPath, engine::Scene& scene) {
    if (!engine::SceneLoader::BuildScene(LEVEL_RUN_HOST_SCENE, scene)) return false;
    InGameScene* flow = nullptr;
    for (engine::GameObject* root : scene.rootObjects())
        if (!flow) flow = root->GetComponentInChildren<InGameScene>(true);
    if (!flow) {
        engine::Log::Error(fmt::format("scene '{}' has no InGameScene to play a level file in", LEVEL_RUN_HOST_SCENE));
        return false;
    }
    // Collected before the new board exists, so the destroy loop at the end cannot take that one
    // too.
    std::vector<PuzzleBoard*> hosted;
    for (engine::GameObject* root : scene.rootObjects()) root->GetComponentsInChildren(hosted, true);

    engine::GameObject* board = engine::GameObject::Create("Board", &scene);
    board->AddComponent<PuzzleBoard>();
    // Made absolute, so a later change of the working directory cannot point a relative path
    // elsewhere.
    board->AddComponent<LevelSource>()->SetLevelFile(std::filesystem::absolute(levelPath).string());
    flow->PlayOnly(board->GetComponent<PuzzleBoard>());  // while the host's list can still be read
    // The host's own boards go: only the level tried is in the scene.
    for (PuzzleBoard* b : hosted) engine::Object::Destroy(b->gameObject());
    return true;
}

}  // namespace hayfield
