#pragma once
// AdBoot: makes the app's one AdService when the game boots and starts the SDK once. When the SDK
// reports itself initialised it loads the rewarded video and creates the bottom banner, once
// (the service leaves both to the app). Kept across scene loads. In developer mode it adds the
// developer panel's ad actions; their outcomes are reported when the ad has ended.
#include <memory>
#include <vector>

#include "game/ads/AdService.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class AdBoot : public NelSingletonComponent<AdBoot> {
public:
    static void Reflect(engine::TypeBuilder<AdBoot>& b);
    // The app's ad service, or nullptr before the boot object has started.
    AdService* Service() const { return _service.get(); }
    static AdService* Current() {
        AdBoot* b = I();
        return b ? b->Service() : nullptr;
    }

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void AddDevActions();
    std::unique_ptr<AdService> _service;
    bool _unitsLoaded = false;
    bool _rectangleCreated = false;
    std::vector<int> _devActions;
};

}  // namespace hayfield
