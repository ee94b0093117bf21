#pragma once
// IVibrate: one platform's haptic feedback.
#include "game/haptics/VibrateType.h"

namespace hayfield {

class IVibrate {
public:
    virtual ~IVibrate() = default;
    virtual void Initialize() = 0;
    virtual void Vibrate(VibrateType type) = 0;
    virtual void Release() = 0;
    // For the trace: which implementation this is.
    virtual const char* Name() const = 0;
};

}  // namespace hayfield
