/*
 * Creates the analytics service on Start and, in developer mode, registers four actions that
 * exercise it. Three of them send an event at once and answer with a text about it; the fourth
 * starts a routine that waits for remote values and reports later. The actions use the service
 * through a raw pointer or through this component, so OnDestroy removes them before it releases
 * the service.
 */
#include "game/analytics/AnalyticsBoot.h"

#include <fmt/format.h>

#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/DevActions.h"
#include "game/framework/GlobalPlayerPrefKey.h"

namespace hayfield {

void AnalyticsBoot::Reflect(engine::TypeBuilder<AnalyticsBoot>& b) {
    b.Field("IsDontDestroy", &AnalyticsBoot::IsDontDestroy, true);
    b.Field("_devRemoteKey", &AnalyticsBoot::_devRemoteKey, std::string("interstitialRate"));
}
HF_REGISTER_COMPONENT(AnalyticsBoot)

void AnalyticsBoot::Start() {
    // A duplicate gets no service of its own, and a second Start keeps the existing service and
    // does not add the actions twice.
    if (IsDuplicate() || _service) return;
    _service = std::make_unique<AnalyticsService>();
    if (engine::Runtime::Get().options().developerMode) AddDevActions();
}

void AnalyticsBoot::OnDestroy() {
    auto& dev = engine::Runtime::Get().Service<DevActions>();
    for (int id : _devActions) dev.Remove(id);
    _devActions.clear();
    _service.reset();
}

engine::Routine AnalyticsBoot::ReadRemoteValue() {
    co_yield nullptr;  // the value is reported after the action's own answer
    engine::Routine wait = _service->RemoteConfigsReady();
    co_yield std::move(wait);
    // When the wait ended by timeout and the SDK still has no values, the report shows
    // "(fallback)" after the key.
    std::string value = _service->GetRemoteConfigValue(_devRemoteKey, "(fallback)");
    engine::Runtime::Get().Service<DevActions>().Report(fmt::format("Analytics/Read remote value: {} = {}", _devRemoteKey, value));
}

void AnalyticsBoot::AddDevActions() {
    auto& dev = engine::Runtime::Get().Service<DevActions>();
    AnalyticsService* a = _service.get();
    // Reads the saved stage number at each call, so an action uses the stage current when it runs,
    // or 1 when none is saved.
    auto stage = [] { return engine::PlayerPrefs::GetInt(GlobalPlayerPrefKey::CurrentStageNum, 1); };
    _devActions.push_back(dev.Add("Analytics", "Send Clear event", [a, stage] {
        a->SendGameState(stage(), GameState::Clear);
        return fmt::format("sent Clear:{}", AnalyticsService::FormatD4(stage()));
    }));
    _devActions.push_back(dev.Add("Analytics", "Send interstitial event", [a, stage] {
        a->SendShowInterStitialInStage(stage());
        return fmt::format("sent Ads:Interstitial:{}", AnalyticsService::FormatD4(stage()));
    }));
    _devActions.push_back(dev.Add("Analytics", "Send play count", [a] {
        a->SendEvent(AnalyticsService::PlayCount, "count", "1");
        return AnalyticsService::PlayCount + " sent with 1";
    }));
    _devActions.push_back(dev.Add("Analytics", "Read remote value", [this] {
        engine::StartRoutine(this, ReadRemoteValue());
        return std::string(_service->isLoadRemoteConfig() ? "reading" : "waiting for remote values (2 s at most)");
    }));
}

}  // namespace hayfield
