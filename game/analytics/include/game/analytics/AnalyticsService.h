#pragma once
// AnalyticsService: design events for the analytics SDK with ids built from game states, ad kinds
// and stage numbers, and remote values with a bounded wait for their arrival.
//
//   SendGameState(12, GameState::Clear)   -> "Clear:0012"
//   SendShowInterStitialInStage(3)        -> "Ads:Interstitial:0003"
//
// The numeric SendEvent throws to its caller, sending nothing, when the value is not a 32-bit
// whole number: std::invalid_argument for its form, std::overflow_error for its range.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "game/analytics/AnalyticsTypes.h"
#include "libs/rx/Disposable.h"

namespace hayfield {

class AnalyticsService {
public:
    static inline const std::string PlayCount = "InGame_PlayCount";
    static inline const std::string StartUpCount = "OutGame_StartUpCount";
    static inline const std::string Reward = "Reward";
    static inline const std::string Ads = "Ads";
    static constexpr float REMOTE_CONFIG_TIMEOUT = 2.0f;

    // Starts the analytics SDK and listens for its remote values.
    AnalyticsService();
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void SendEvent(const std::string& name);
    void SendEvent(const std::string& name, const std::string& paramName, const std::string& paramVal);
    void SendGameState(int orderId, GameState state);
    void SendShowAds(AdsType type);
    void SendShowInterStitialInStage(int orderId);
    void OnRemoteConfigsUpdate();
    // For the routine runner: ends once remote values are in or 2 s of game time have passed.
    engine::Routine RemoteConfigsReady();
    // The remote value of `key` once the SDK has its values, else `defaltValue`.
    std::string GetRemoteConfigValue(const std::string& key, const std::string& defaltValue);
    // The diagnostic hook: passes the text to the sink, which is empty (writes nothing) by default.
    void AnalyticsLog(const std::string& txt);
    void SetDiagnosticSink(std::function<void(const std::string&)> sink) { _diagnostics = std::move(sink); }

    bool isLoadRemoteConfig() const { return _state->isLoadRemoteConfig; }

    // "D4": at least four digits, zero-padded, a minus sign before the padding.
    static std::string FormatD4(long long value);
    // A 32-bit decimal integer with optional surrounding white space and sign; throws otherwise.
    static int ParseInt32(const std::string& text);

private:
    // Shared with the wait timer and the routine, which may outlive a call.
    struct State {
        bool isLoadRemoteConfig = false;
        rx::Disposable timeoutDisposable;
        bool hasTimeout = false;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
    rx::Disposable _updatedSub;
    std::function<void(const std::string&)> _diagnostics;
};

}  // namespace hayfield
