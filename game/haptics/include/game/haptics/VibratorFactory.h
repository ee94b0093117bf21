#pragma once
// VibratorFactory: the vibrator of the platform the game runs on, initialised. Android: the empty
// one. iOS: the phone's haptic generators. Desktop: the first rumble device present, else the
// empty one (always the empty one in headless runs, so they never touch a device).
#include <memory>

#include "game/haptics/IVibrate.h"

namespace hayfield {

class VibratorFactory {
public:
    static std::unique_ptr<IVibrate> GetVibrator();
};

}  // namespace hayfield
