/*
 * Holds the simulator's state as a service of the runtime and runs design events and remote values
 * through it. Both AddDesignEvent overloads end in Send, which checks that the SDK is started and
 * that the id is valid before it writes a trace event and a data line. Initialize starts a timer
 * that copies the configured values into the live map, raises the ready flag and tells
 * subscribers. Until then a lookup returns the caller's default.
 */
#include "libs/sdk/analytics/Analytics.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "libs/rx/Observables.h"
#include "SdkSupport.h"

namespace sdk::analytics {

namespace {

constexpr const char* SETTINGS_SECTION = "analyticsSimulator";
constexpr size_t MAX_PARTS = 5, MAX_PART_LENGTH = 64;

struct State {
    State() {
        std::string problems;
        // Bad settings do not stop construction: each one keeps its default, and all the problems
        // go into a single error line.
        settings = Analytics::ParseSettings(AppSettingsSection(SETTINGS_SECTION), problems);
        if (!problems.empty())
            engine::Log::Error(fmt::format("{}: {}: {}defaults used there", AppSettingsPath(), SETTINGS_SECTION, problems));
    }
    SimulatorSettings settings;
    bool initialized = false;
    bool remoteReady = false;
    std::map<std::string, std::string> remote;
    rx::Subject<rx::Unit> updated;
};

State& S() { return engine::Runtime::Get().Service<State>(); }

// An event that fails either check is dropped, not queued, so events sent before Initialize do not
// turn up later.
void Send(const std::string& id, std::optional<float> value) {
    State& s = S();
    if (!s.initialized) {
        engine::Log::Warning(fmt::format("analytics SDK: design event '{}' before Initialize; dropped", id));
        return;
    }
    if (!Analytics::IsValidEventId(id)) {
        // The id is not echoed: it may hold anything.
        engine::Log::Warning(fmt::format("analytics SDK: a design event id of {} characters was refused "
                                         "(1 to {} colon-separated parts of 1 to {} printable characters)",
                                         id.size(), MAX_PARTS, MAX_PART_LENGTH));
        return;
    }
    nlohmann::json line = {{"frame", engine::Time::frameCount()}, {"time", engine::Time::time()}, {"type", "design"}, {"id", id}};
    nlohmann::json trace = {{"id", id}};
    // A missing value is left out of both records, which keeps it distinct from a value of 0.
    if (value) {
        line["value"] = *value;
        trace["value"] = *value;
    }
    engine::Trace::Event("AnalyticsDesignEvent", trace);
    AppendDataLine(Analytics::EVENTS_FILE, line.dump());
}

}  // namespace

void Analytics::Initialize() {
    State& s = S();
    // This guard also ensures that only one timer is ever started.
    if (s.initialized) return;
    s.initialized = true;
    engine::Trace::Event("AnalyticsInitialize", {{"remoteConfigDelay", s.settings.remoteConfigDelay ? nlohmann::json(*s.settings.remoteConfigDelay) : nlohmann::json()}});
    // Without a delay the ready flag stays false, so lookups keep returning their defaults.
    if (!s.settings.remoteConfigDelay) return;
    // The settings are read again when the timer fires: a Configure call made in between still
    // changes the values delivered, but no longer the delay.
    rx::Timer(*s.settings.remoteConfigDelay, true).Subscribe([&s](const long&) {
        s.remote = s.settings.remoteConfig;
        s.remoteReady = true;
        engine::Trace::Event("AnalyticsRemoteConfigsUpdated", {{"values", s.remote.size()}});
        // Comes last so that a subscriber reading values in its handler already finds them.
        s.updated.OnNext(rx::Unit{});
    });
}

bool Analytics::IsInitialized() { return S().initialized; }

void Analytics::AddDesignEvent(const std::string& eventId) { Send(eventId, std::nullopt); }
void Analytics::AddDesignEvent(const std::string& eventId, float value) { Send(eventId, value); }

// Counts parts at the colons: "a:b" passes, while "a::b" and "a:" fail on an empty part and a
// fifth colon fails on the sixth part. Length is in bytes, so a UTF-8 character can use up several
// of the 64.
bool Analytics::IsValidEventId(const std::string& id) {
    size_t parts = 1, length = 0;
    for (char c : id) {
        if (c == ':') {
            if (length == 0 || ++parts > MAX_PARTS) return false;
            length = 0;
            continue;
        }
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || ++length > MAX_PART_LENGTH) return false;
    }
    return length > 0;
}

rx::Subject<rx::Unit>& Analytics::remoteConfigsUpdated() { return S().updated; }
bool Analytics::IsRemoteConfigsReady() { return S().remoteReady; }

std::string Analytics::GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue) {
    State& s = S();
    if (!s.remoteReady) return defaultValue;
    auto it = s.remote.find(key);
    return it == s.remote.end() ? defaultValue : it->second;
}

// Values already delivered stay as they are; only the stored settings are replaced.
void Analytics::Configure(const SimulatorSettings& settings) { S().settings = settings; }

// Fields are judged one by one, so one bad field does not discard the others. A section that is
// not an object gives plain defaults and reports no problem.
SimulatorSettings Analytics::ParseSettings(const nlohmann::json& section, std::string& problems) {
    SimulatorSettings out;
    if (!section.is_object()) return out;
    if (section.contains("remoteConfigDelay")) {
        const auto& d = section["remoteConfigDelay"];
        // Null and absent differ: null means never, while an absent field keeps the default delay.
        if (d.is_null()) out.remoteConfigDelay.reset();
        else if (d.is_number() && d.get<double>() >= 0 && d.get<double>() <= 600) out.remoteConfigDelay = d.get<float>();
        else problems += "remoteConfigDelay: expected seconds (0 to 600) or null for never; ";
    }
    if (section.contains("remoteConfig")) {
        const auto& r = section["remoteConfig"];
        if (!r.is_object()) {
            problems += "remoteConfig: expected an object of key to value; ";
        } else {
            // Remote values are strings; other JSON values are kept as their JSON text.
            for (auto it = r.begin(); it != r.end(); ++it)
                out.remoteConfig[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
        }
    }
    return out;
}

}  // namespace sdk::analytics
