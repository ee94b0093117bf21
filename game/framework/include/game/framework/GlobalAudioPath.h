#pragma once
// Clip names inside the music and sound-effect resource folders.
#include <string>

namespace hayfield {

struct GlobalAudioPath {
    struct BGM {
        static inline const std::string HOME = "home";
    };
    struct SE {
        static inline const std::string COMMONBTN = "common_button";
    };
};

}  // namespace hayfield
