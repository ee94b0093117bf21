#pragma once
// EmptyVibrator: for platforms that do not vibrate (and desktops without a rumble device).
#include "game/haptics/IVibrate.h"

namespace hayfield {

class EmptyVibrator final : public IVibrate {
public:
    void Initialize() override {}
    void Vibrate(VibrateType) override {}
    void Release() override {}
    const char* Name() const override { return "EmptyVibrator"; }
};

}  // namespace hayfield
