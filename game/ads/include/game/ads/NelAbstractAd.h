#pragma once
// NelAbstractAd: one ad unit over the ad SDK. The ad service sets the hooks before each show; a
// hook that is not set is skipped. OnLoaded, OnFailedToLoad and OnFailed clear themselves when
// they run (at most once per setting); the others stay set.
#include <functional>
#include <memory>
#include <string>

#include "game/framework/NelUtil.h"
#include "libs/rx/Disposable.h"

namespace sdk::ads {
struct FullScreenEvents;
}

namespace hayfield {

class NelAbstractAd {
public:
    using Action = std::function<void()>;

    NelAbstractAd() = default;
    NelAbstractAd(const NelAbstractAd&) = delete;
    NelAbstractAd& operator=(const NelAbstractAd&) = delete;
    virtual ~NelAbstractAd();

    Action OnLoaded;
    Action OnFailedToLoad;
    Action WillShow;
    Action OnVideoAdSucceeded;  // rewarded unit
    Action OnVideoAdClosed;     // rewarded unit
    Action OnFailed;            // full-screen units
    Action OnClosed;            // interstitial unit
    bool IsValid = false;       // nothing sets it
    bool IsShow = false;        // the unit holds its ad to be on screen

    // The SDK's ad unit id, set by LoadAd.
    const std::string& AdUnitId() const { return _adUnitId; }

    virtual bool Show() = 0;
    virtual void Hide() = 0;
    virtual void DisposeAd() = 0;
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual bool IsMasterEnabled() { return true; }

protected:
    void SetAdUnitId(std::string id) { _adUnitId = std::move(id); }
    // Unset first, so a hook that sets itself again while running stays set.
    static void RunAndClear(Action& hook) {
        Action once = std::move(hook);
        hook = nullptr;
        SafeCall(once);
    }
    // The load cycle of a full-screen unit: a load resets `retryAttempt` and runs OnLoaded, a
    // failed load retries after the doubling delay and runs OnFailedToLoad, a failed display
    // loads again and runs OnFailed. `load` starts a load of this unit. (FullScreenAds.cpp)
    void AddLoadCycle(sdk::ads::FullScreenEvents& ev, int& retryAttempt, std::function<void()> load);
    // The SDK event handlers this unit added; they end with the unit.
    rx::CompositeDisposable _handlers;
    // Read by delayed work (retry timers) that may outlive the unit.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

private:
    std::string _adUnitId;
};

}  // namespace hayfield
