/*
 * Hands the scene's serialized music name and loop flag to the music manager on Start, or logs a
 * warning when there is no manager.
 */
#include "game/audio/SceneMusic.h"

#include "engine/core/Log.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/audio/NelAudioManager.h"

namespace hayfield {

void SceneMusic::Reflect(engine::TypeBuilder<SceneMusic>& b) {
    b.Field("_bgm", &SceneMusic::_bgm).Field("_loop", &SceneMusic::_loop);
}
HF_REGISTER_COMPONENT(SceneMusic)

void SceneMusic::Start() {
    NelAudioManager* m = NelAudioManager::I();
    if (!m) {
        engine::Log::Warning("SceneMusic: no NelAudioManager in the scene; no music", this);
        return;
    }
    // The result is not needed: false means this music is already on.
    m->PlayBGM(_bgm, _loop);
}

}  // namespace hayfield
