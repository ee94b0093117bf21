#pragma once
// Keys of the stored settings (the level number keeps its own key in NormalStageService).
#include <string>

namespace hayfield {

struct GlobalPlayerPrefKey {
    static inline const std::string CurrentStageNum = "Ingame";
};

}  // namespace hayfield
