#pragma once
// RumbleVibrator: the desktop's vibrator, on the first rumble device present (a game pad).
// Heavier types rumble harder and longer.
#include <memory>

#include "engine/platform/Rumble.h"
#include "game/haptics/IVibrate.h"

namespace hayfield {

class RumbleVibrator final : public IVibrate {
public:
    explicit RumbleVibrator(std::unique_ptr<engine::Rumble> device) : _device(std::move(device)) {}
    void Initialize() override {}
    void Vibrate(VibrateType type) override;
    void Release() override { _device.reset(); }
    const char* Name() const override { return "RumbleVibrator"; }

private:
    std::unique_ptr<engine::Rumble> _device;
};

}  // namespace hayfield
