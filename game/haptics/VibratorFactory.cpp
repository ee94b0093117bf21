/*
 * Picks the vibrator at compile time for Android and iOS, and elsewhere by whether a rumble device
 * opens, and returns it already initialized.
 */
#include "game/haptics/VibratorFactory.h"

#include "engine/core/Runtime.h"
#include "game/haptics/EmptyVibrator.h"
#include "RumbleVibrator.h"
#include "game/haptics/iOSVibrator.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace hayfield {

std::unique_ptr<IVibrate> VibratorFactory::GetVibrator() {
    std::unique_ptr<IVibrate> v;
#if defined(__ANDROID__)
    v = std::make_unique<EmptyVibrator>();
#elif defined(__APPLE__) && TARGET_OS_IOS
    v = std::make_unique<iOSVibrator>(engine::HapticGenerators::CreateForDevice());
#else
    // A headless run never opens a device, so it gets EmptyVibrator.
    bool headless = engine::Runtime::Get().options().headless;
    std::unique_ptr<engine::Rumble> device = headless ? nullptr : engine::Rumble::OpenFirst();
    if (device)
        v = std::make_unique<RumbleVibrator>(std::move(device));
    else
        v = std::make_unique<EmptyVibrator>();
#endif
    // iOSVibrator ignores Vibrate until Initialize has prepared it.
    v->Initialize();
    return v;
}

}  // namespace hayfield
