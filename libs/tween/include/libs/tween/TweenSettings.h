#pragma once
// Project-wide tween settings, one place for all of them.
#include "libs/tween/Ease.h"

namespace tween {

struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;  // ease of every tween that sets none
    int pathResolution = 10;           // samples per path segment unless a path says otherwise
    int initialCapacity = 256;         // tween slots made when a runtime starts
};

// The current runtime's settings; change them at boot.
TweenSettings& Settings();

}  // namespace tween
