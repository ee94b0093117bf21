/*
 * Builds colon-separated event ids for the analytics SDK and tracks whether the wait for its
 * remote values may end. The constructor starts the SDK and then subscribes to its update signal.
 * That signal and a timer set the same flag, isLoadRemoteConfig, on which RemoteConfigsReady
 * waits. The flag therefore means that waiting is over, not that values arrived, which is why
 * GetRemoteConfigValue asks the SDK itself.
 */
#include "game/analytics/AnalyticsService.h"

#include <fmt/format.h>

#include <cctype>
#include <stdexcept>

#include "libs/rx/Observables.h"
#include "libs/sdk/analytics/Analytics.h"

namespace hayfield {

using sdk::analytics::Analytics;

std::string ToString(GameState state) {
    // The names must stay in the order of the enum's numbers: 6 gives "Clear", while 11 is past
    // the end and gives "11".
    static const char* names[] = {"None", "Start", "Play", "TimeOut", "GameOver", "Lose", "Clear", "Retry", "Finish", "Skip", "Pause"};
    auto v = static_cast<int32_t>(state);
    return v >= 0 && v < static_cast<int32_t>(std::size(names)) ? names[v] : std::to_string(v);
}

std::string ToString(AdsType type) {
    static const char* names[] = {"None", "Reward", "Interstitial", "Banner", "Rectangle"};
    auto v = static_cast<int32_t>(type);
    return v >= 0 && v < static_cast<int32_t>(std::size(names)) ? names[v] : std::to_string(v);
}

AnalyticsService::AnalyticsService() {
    Analytics::Initialize();
    _updatedSub = Analytics::remoteConfigsUpdated().Subscribe([this](const rx::Unit&) { OnRemoteConfigsUpdate(); });
}

// The subscription's callback holds this, so it has to end before the object does.
AnalyticsService::~AnalyticsService() { _updatedSub.Dispose(); }

std::string AnalyticsService::FormatD4(long long value) {
    // Negating as unsigned keeps the lowest long long from overflowing. -7 has magnitude 7 and
    // gives "-0007"; 12345 stays "12345".
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return fmt::format("{}{:04d}", value < 0 ? "-" : "", magnitude);
}

int AnalyticsService::ParseInt32(const std::string& text) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == end) throw std::invalid_argument("'" + text + "' is not a whole number");
    long long value = 0;
    bool overflow = false;
    for (; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') throw std::invalid_argument("'" + text + "' is not a whole number");
        // After an overflow the digits are still checked but no longer added up, so "99999999999x"
        // fails for its form and not for its range.
        if (!overflow) {
            value = value * 10 + (c - '0');
            // The limit is one above the largest int so that "-2147483648" passes; the check after
            // the loop rejects the same digits without the minus.
            overflow = value > 2147483648LL;
        }
    }
    if (overflow || (!negative && value > 2147483647LL)) throw std::overflow_error("'" + text + "' is outside the 32-bit range");
    return static_cast<int>(negative ? -value : value);
}

void AnalyticsService::SendEvent(const std::string& name) { Analytics::AddDesignEvent(name); }

void AnalyticsService::SendEvent(const std::string& name, const std::string& paramName, const std::string& paramVal) {
    int value = ParseInt32(paramVal);  // throws before anything is sent
    Analytics::AddDesignEvent(name, static_cast<float>(value));
    AnalyticsLog(name + ": " + paramName + "=" + paramVal);
}

void AnalyticsService::SendGameState(int orderId, GameState state) {
    Analytics::AddDesignEvent(fmt::format("{}:{}", ToString(state), FormatD4(orderId)));
}

void AnalyticsService::SendShowAds(AdsType type) { Analytics::AddDesignEvent(fmt::format("{}:{}", Ads, ToString(type))); }

void AnalyticsService::SendShowInterStitialInStage(int orderId) {
    Analytics::AddDesignEvent(fmt::format("{}:{}:{}", Ads, ToString(AdsType::Interstitial), FormatD4(orderId)));
}

void AnalyticsService::OnRemoteConfigsUpdate() { _state->isLoadRemoteConfig = true; }

engine::Routine AnalyticsService::RemoteConfigsReady() {
    std::shared_ptr<State> state = _state;
    // The callback owns a share of the state, so it does not depend on the service still existing.
    // Values arriving early do not cancel the timer; it then sets a flag that is already true.
    state->timeoutDisposable = rx::Timer(REMOTE_CONFIG_TIMEOUT).Subscribe([state](const long&) {
        if (state->hasTimeout) {
            state->timeoutDisposable.Dispose();
            state->timeoutDisposable = {};
            state->hasTimeout = false;
        }
        state->isLoadRemoteConfig = true;
    });
    state->hasTimeout = true;
    // The raw pointer stays valid during the wait because the routine's own local, state, keeps
    // the object alive.
    State* raw = state.get();
    auto ready = engine::WaitUntil{[raw] { return raw->isLoadRemoteConfig; }};
    co_yield ready;
}

std::string AnalyticsService::GetRemoteConfigValue(const std::string& key, const std::string& defaltValue) {
    if (Analytics::IsRemoteConfigsReady()) {
        std::string value = Analytics::GetRemoteConfigsValueAsString(key, defaltValue);
        AnalyticsLog("リモートのvalue:" + value);
        return value;
    }
    AnalyticsLog("リモートのkey:" + key + "が準備されていません");
    return defaltValue;
}

void AnalyticsService::AnalyticsLog(const std::string& txt) {
    if (_diagnostics) _diagnostics(txt);
}

}  // namespace hayfield
