#pragma once
// AudioListener: the ear of the scene. Optional: the game's sounds are not placed in space, so
// every sound is heard whether or not a listener exists; its statics set the master output.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume of everything heard (0..1 and above).
    static float volume();
    static void SetVolume(float volume);
    // Holds every sound where it stands while true.
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
