#pragma once
// iOSVibrator: impacts and selection ticks on the phone's haptic generators. Medium and Heavy
// give impacts of that weight; Selection, and any other value, a selection-change tick.
#include <memory>

#include "engine/platform/HapticGenerators.h"
#include "game/haptics/IVibrate.h"

namespace hayfield {

class iOSVibrator final : public IVibrate {
public:
    explicit iOSVibrator(std::unique_ptr<engine::HapticGenerators> generators) : _generators(std::move(generators)) {}
    void Initialize() override;
    void Vibrate(VibrateType type) override;
    void Release() override;
    const char* Name() const override { return "iOSVibrator"; }

private:
    std::unique_ptr<engine::HapticGenerators> _generators;
    bool _ready = false;
};

}  // namespace hayfield
