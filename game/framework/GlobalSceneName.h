#pragma once
// Scene names; reloads use the active scene's own name instead.
#include <string>

namespace hayfield {

struct GlobalSceneName {
    static inline const std::string INGAME = "Ingame";
};

}  // namespace hayfield
