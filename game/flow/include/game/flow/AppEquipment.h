#pragma once
// The app's equipment for a scene built in code (a single level file), as the shipped scene lists
// it: master data, the music manager with its two sources and the scene's music, the vibration
// manager, the result popups and the ad and analytics boot objects. Each is kept across loads; a
// later copy gives way to the first.
namespace engine {
class Scene;
}

namespace hayfield {

void BuildAppEquipment(engine::Scene& scene);

}  // namespace hayfield
