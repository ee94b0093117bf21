#pragma once
// NelVibrateManager: the app's one vibrator, kept across scene loads. The vibrator is made by
// VibratorFactory on first use and released when the manager is destroyed. Every vibration is a
// "vibrate" trace event; with the player's vibration switch off nothing vibrates.
#include <functional>
#include <memory>
#include <vector>

#include "game/framework/NelSingletonComponent.h"
#include "game/haptics/IVibrate.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class NelVibrateManager : public NelSingletonComponent<NelVibrateManager> {
public:
    using Factory = std::function<std::unique_ptr<IVibrate>()>;
    static void Reflect(engine::TypeBuilder<NelVibrateManager>& b);
    void Awake() override;
    void OnDestroy() override;

    // The vibrator, made on first read.
    IVibrate& Vibrator();
    bool hasVibrator() const { return _vibrator != nullptr; }
    void Vibrate(VibrateType type);
    // Vibrates through the live manager, if the scene has one.
    static void VibrateIfPresent(VibrateType type);

    // Where vibrators come from (VibratorFactory::GetVibrator unless a test says otherwise).
    void SetFactory(Factory factory) { _factory = std::move(factory); }

private:
    std::unique_ptr<IVibrate> _vibrator;
    Factory _factory;
    std::vector<int> _devActions;
};

}  // namespace hayfield
