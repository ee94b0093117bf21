/*
 * Keeps at most one scene-unloading listener: Start does nothing while one is registered, and Stop
 * may be repeated, since _id 0 means none.
 */
#include "game/input/SceneUnloadWatch.h"

#include "engine/core/SceneManager.h"

namespace hayfield {

void SceneUnloadWatch::Start(std::function<void()> onUnload) {
    if (_id != 0) return;
    _id = engine::SceneManager::AddUnloadingListener([fn = std::move(onUnload)](engine::Scene&) { fn(); });
}
void SceneUnloadWatch::Stop() {
    if (_id != 0) engine::SceneManager::RemoveUnloadingListener(_id);
    _id = 0;
}

}  // namespace hayfield
