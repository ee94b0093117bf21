#pragma once
// AnalyticsBoot: makes the app's one AnalyticsService when the game boots (which starts the
// analytics SDK). Kept across scene loads. In developer mode it adds the developer panel's
// analytics actions: send design events, and read a remote value after the bounded wait.
#include <memory>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsService.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class AnalyticsBoot : public NelSingletonComponent<AnalyticsBoot> {
public:
    // The remote value the developer action reads.
    std::string _devRemoteKey = "interstitialRate";

    static void Reflect(engine::TypeBuilder<AnalyticsBoot>& b);
    AnalyticsService* Service() const { return _service.get(); }
    static AnalyticsService* Current() {
        AnalyticsBoot* b = I();
        return b ? b->Service() : nullptr;
    }

    void Start() override;
    void OnDestroy() override;

private:
    void AddDevActions();
    engine::Routine ReadRemoteValue();
    std::unique_ptr<AnalyticsService> _service;
    std::vector<int> _devActions;
};

}  // namespace hayfield
