#pragma once
// Analytics SDK simulator: design events and remote values. Every design event becomes a JSON
// line of analytics.jsonl in the data folder and an "AnalyticsDesignEvent" on --trace. Remote
// values come from the "analyticsSimulator" section of the app configuration after its delay
// (or never, when the delay is null), announced by the remote-values-updated event.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>

#include "libs/rx/Observer.h"
#include "libs/rx/Subject.h"

namespace sdk::analytics {

struct SimulatorSettings {
    std::optional<float> remoteConfigDelay = 1.0f;  // seconds after Initialize; none: never
    std::map<std::string, std::string> remoteConfig;
};

class Analytics {
public:
    // Starts the SDK (and the fetch of remote values); a second call does nothing.
    static void Initialize();
    static bool IsInitialized();
    // A design event: an id of one to five colon-separated parts, optionally with a value.
    // Ids the SDK refuses (empty parts, control characters, too long) are logged and dropped.
    static void AddDesignEvent(const std::string& eventId);
    static void AddDesignEvent(const std::string& eventId, float value);
    static bool IsValidEventId(const std::string& eventId);

    static rx::Subject<rx::Unit>& remoteConfigsUpdated();
    static bool IsRemoteConfigsReady();
    static std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue);

    // --- the simulator's own controls ---
    static void Configure(const SimulatorSettings& settings);
    static SimulatorSettings ParseSettings(const nlohmann::json& section, std::string& problems);
    static constexpr const char* EVENTS_FILE = "analytics.jsonl";
};

}  // namespace sdk::analytics
