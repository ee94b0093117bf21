/*
 * Keeps one Attribution per key string in a registry held by the runtime, and records each use in
 * the trace and the log. GetInstance finds or creates the instance and Connect counts the accepted
 * connects. A malformed key still gets an instance, but its connects are refused.
 */
#include "libs/sdk/attribution/Attribution.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "SdkSupport.h"

namespace sdk::attribution {

namespace {

// Instances live as long as the runtime they were made in.
struct Registry {
    std::map<std::string, std::unique_ptr<Attribution>> byKey;
};

Registry& Instances() {
    return engine::Runtime::Get().Service<Registry>();
}

void WriteLog(const std::string& line) { sdk::AppendDataLog(Attribution::LOG_FILE, line); }

}  // namespace

// Validity is decided once, here. The object keeps only the masked key; the full one remains as
// the registry's map key.
Attribution::Attribution(const std::string& key) : _masked(MaskKey(key)), _valid(IsValidKey(key)) {}

Attribution& Attribution::GetInstance(const std::string& key) {
    auto& map = Instances().byKey;
    auto it = map.find(key);
    bool made = it == map.end();
    // Entries are never removed here and each object has its own allocation, so returned
    // references stay good as the map grows.
    if (made) it = map.emplace(key, std::make_unique<Attribution>(key)).first;
    Attribution& a = *it->second;
    engine::Trace::Event("AttributionGetInstance", {{"key", a._masked}, {"valid", a._valid}, {"new", made}});
    WriteLog(fmt::format("GetInstance key={}{}{}", a._masked, made ? " (new instance)" : "",
                         a._valid ? "" : " - malformed key: expected 32 upper-case letters and digits"));
    return a;
}

void Attribution::Connect() {
    // Counted before the records are written, so the first accepted connect is logged as #1.
    if (_valid) ++_connects;
    engine::Trace::Event("AttributionConnect", {{"key", _masked}, {"accepted", _valid}, {"connects", _connects}});
    WriteLog(_valid ? fmt::format("Connect key={} accepted (connect #{})", _masked, _connects)
                    : fmt::format("Connect key={} refused: malformed key", _masked));
}

bool Attribution::IsValidKey(std::string_view key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string Attribution::MaskKey(std::string_view key) { return sdk::MaskSecret(key); }

}  // namespace sdk::attribution
