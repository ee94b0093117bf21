#pragma once
// Keys of the stored settings (the level number keeps its own key in NormalStageService).
#include <string>

namespace hayfield {

struct GlobalPlayerPrefKey {
    static inline const std::string CurrentStageNum = "Ingame";
    // The player's switches, 1 on (the default) and 0 off.
    static inline const std::string Sound = "Sound";
    static inline const std::string Music = "Music";
    static inline const std::string Vibration = "Vibration";
};

}  // namespace hayfield
