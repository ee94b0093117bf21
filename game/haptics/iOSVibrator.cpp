/*
 * Passes vibration types to the haptic generators, but only between Initialize and Release; with
 * no generators these calls do nothing.
 */
#include "game/haptics/iOSVibrator.h"

namespace hayfield {

void iOSVibrator::Initialize() {
    if (!_generators || _ready) return;
    _generators->Prepare();
    _ready = true;
}

void iOSVibrator::Vibrate(VibrateType type) {
    if (!_generators || !_ready) return;
    switch (type) {
        case VibrateType::Medium: _generators->ImpactOccurred(engine::HapticGenerators::Impact::Medium); return;
        case VibrateType::Heavy: _generators->ImpactOccurred(engine::HapticGenerators::Impact::Heavy); return;
        // Selection, and any value outside the enum, goes to SelectionChanged after the switch.
        case VibrateType::Selection: break;
    }
    _generators->SelectionChanged();
}

void iOSVibrator::Release() {
    if (!_generators || !_ready) return;
    _generators->Release();
    _ready = false;
}

}  // namespace hayfield
