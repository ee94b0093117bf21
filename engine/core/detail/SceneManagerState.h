#pragma once
// The frame loop's view of scene management (not for game code).
namespace engine::detail {

struct SceneManagerState {
    static void TearDown();
    static void RunPendingLoad();
};

}  // namespace engine::detail
