/*
 * Maps each vibration type to one rumble call; once Release has dropped the device, Vibrate does
 * nothing.
 */
#include "RumbleVibrator.h"

namespace hayfield {

void RumbleVibrator::Vibrate(VibrateType type) {
    if (!_device) return;
    switch (type) {
        case VibrateType::Heavy: _device->Play(1.0f, 120); return;
        case VibrateType::Medium: _device->Play(0.6f, 70); return;
        case VibrateType::Selection: break;
    }
    _device->Play(0.3f, 25);
}

}  // namespace hayfield
