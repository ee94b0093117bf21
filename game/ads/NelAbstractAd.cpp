/*
 * Holds the load cycle and the teardown shared by the full-screen units. Event handlers end
 * through _handlers, while retry timers check the _alive flag before they touch the unit.
 */
#include "game/ads/NelAbstractAd.h"

#include "game/ads/MAXInterstitialAd.h"
#include "libs/rx/Observables.h"
#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

namespace {

// The retry timer cannot be cancelled; it does nothing once its unit is gone.
template <class F>
void AfterRetryDelay(int failedInARow, const std::shared_ptr<bool>& alive, F load) {
    std::weak_ptr<bool> token = alive;
    rx::Timer(MAXInterstitialAd::RetryDelaySeconds(failedInARow)).Subscribe([token, load](const long&) {
        // Locking keeps the flag valid while it is read.
        if (auto a = token.lock(); a && *a) load();
    });
}

}  // namespace

NelAbstractAd::~NelAbstractAd() {
    *_alive = false;
    // The handlers capture this unit, so they are ended here and not left to later events.
    _handlers.Dispose();
}

void NelAbstractAd::AddLoadCycle(sdk::ads::FullScreenEvents& ev, int& retryAttempt, std::function<void()> load) {
    _handlers.Add(ev.loaded.Subscribe([this, &retryAttempt](const sdk::ads::AdEvent&) {
        RunAndClear(OnLoaded);
        retryAttempt = 0;
    }));
    _handlers.Add(ev.loadFailed.Subscribe([this, &retryAttempt, load](const sdk::ads::AdErrorEvent&) {
        ++retryAttempt;
        // Uses the count just raised, so the shortest retry wait is 2 s.
        AfterRetryDelay(retryAttempt, _alive, load);
        RunAndClear(OnFailedToLoad);
    }));
    _handlers.Add(ev.displayFailed.Subscribe([this, load](const sdk::ads::AdErrorEvent&) {
        load();
        RunAndClear(OnFailed);
    }));
}

}  // namespace hayfield
