#pragma once
// A level file played inside the shipped in-game scene's set-up (sound, game manager, HUD, ads,
// analytics, the recorder...), as a player would meet it, with this level in place of the list.
#include <string>

namespace engine {
class Scene;
}

namespace hayfield {

// The shipped scene a level run borrows its set-up from.
inline constexpr const char* LEVEL_RUN_HOST_SCENE = "Ingame";

// Builds the host scene into `scene` with `levelPath` as its only board; false (logged) when the
// host scene is refused or has no in-game flow.
bool BuildLevelRunScene(const std::string& levelPath, engine::Scene& scene);

}  // namespace hayfield
