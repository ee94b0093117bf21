#include "app/Game.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/InGameScene.h"
#include "game/flow/SceneSetup.h"

namespace hayfield {

namespace {
// A scene that plays one level file: the usual furniture and a single board.
bool BuildSingleLevelScene(const std::string& levelPath, engine::Scene& scene) {
    engine::GameObject* setup = engine::GameObject::Create("Setup", &scene);
    engine::GameObject* flow = engine::GameObject::Create("InGameScene", &scene);
    flow->AddComponent<InGameScene>();
    setup->AddComponent<SceneSetup>();
    engine::GameObject* board = engine::GameObject::Create("Board", &scene);
    board->AddComponent<PuzzleBoard>();
    board->AddComponent<LevelSource>()->SetLevelFile(std::filesystem::absolute(levelPath).string());
    return true;
}
}  // namespace

int RunGame(const CommandLine& cl, const std::string& argv0) {
    engine::ApplicationDef def;
    def.runtime.headless = cl.headless;
    def.runtime.render = !cl.headless || (!cl.screenshot.empty() && !cl.noRender);
    def.runtime.frameStep = cl.step;
    def.runtime.width = cl.width;
    def.runtime.height = cl.height;
    def.runtime.seed = cl.seed;
    def.runtime.seedGiven = cl.seedGiven;
    def.runtime.mute = cl.mute || cl.headless;
    def.runtime.dataDir = cl.dataDir;
    def.runtime.assetRoot = cl.assets.empty() ? engine::Resources::FindAssetRoot(argv0.c_str()) : cl.assets;
    if (def.runtime.assetRoot.empty()) {
        std::fprintf(stderr, "hayfield: no asset folder found; pass --assets DIR\n");
        return 1;
    }
    def.frames = cl.frames < 0 ? 0 : cl.frames;
    if (!cl.noRender) {
        def.screenshotPath = cl.screenshot;
        def.screenshotFrame = cl.screenshotFrame < 0 ? 0 : cl.screenshotFrame;
    }
    if (!cl.trace.empty() && !engine::Trace::Open(cl.trace)) {
        std::fprintf(stderr, "hayfield: cannot write the trace file %s\n", cl.trace.c_str());
        return 1;
    }
    bool started = true;
    def.onStart = [&] {
        if (!cl.inputScript.empty()) {
            std::string err;
            auto script = engine::InputScript::LoadFile(cl.inputScript, err);
            if (!script) {
                engine::Log::Error(err);
                started = false;
                engine::Runtime::Get().Quit();
                return;
            }
            script->Install();
        }
        if (!cl.level.empty()) {
            std::string path = cl.level;
            engine::SceneManager::RegisterScene("Level", [path](const std::string&, engine::Scene& s) {
                return BuildSingleLevelScene(path, s);
            });
            started = engine::SceneManager::LoadSceneImmediate("Level");
        } else {
            started = engine::SceneManager::LoadSceneImmediate(cl.scene);
        }
        if (!started) engine::Runtime::Get().Quit();
    };
    engine::Application app(def);
    if (!app.ok()) {
        std::fprintf(stderr, "hayfield: %s\n", app.error().c_str());
        return 1;
    }
    int rc = app.Run();
    engine::Trace::Close();
    if (!started) return 1;
    return rc;
}

}  // namespace hayfield
