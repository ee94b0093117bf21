#include "libs/sdk/attribution/Attribution.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace sdk::attribution {

namespace {

// Instances live as long as the runtime they were made in; without one, for the process.
struct Registry {
    std::map<std::string, std::unique_ptr<Attribution>> byKey;
};

Registry& Instances() {
    if (engine::Runtime::exists()) return engine::Runtime::Get().Service<Registry>();
    static Registry fallback;
    return fallback;
}

void WriteLog(const std::string& line) {
    if (!engine::Runtime::exists()) return;
    std::string dir = engine::PlayerPrefs::DataDir();
    if (dir.empty() || dir == ":memory:") return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(std::filesystem::path(dir) / Attribution::LOG_FILE, std::ios::app);
    if (out) out << fmt::format("[frame {} t={:.3f}] {}\n", engine::Time::frameCount(), engine::Time::time(), line);
}

}  // namespace

Attribution::Attribution(const std::string& key) : _masked(MaskKey(key)), _valid(IsValidKey(key)) {}

Attribution& Attribution::GetInstance(const std::string& key) {
    auto& map = Instances().byKey;
    auto it = map.find(key);
    bool made = it == map.end();
    if (made) it = map.emplace(key, std::make_unique<Attribution>(key)).first;
    Attribution& a = *it->second;
    engine::Trace::Event("AttributionGetInstance", {{"key", a._masked}, {"valid", a._valid}, {"new", made}});
    WriteLog(fmt::format("GetInstance key={}{}{}", a._masked, made ? " (new instance)" : "",
                         a._valid ? "" : " - malformed key: expected 32 upper-case letters and digits"));
    return a;
}

void Attribution::Connect() {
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

std::string Attribution::MaskKey(std::string_view key) {
    constexpr size_t SHOWN = 4;
    if (key.size() < 3 * SHOWN) return std::string(key.size(), '*');
    std::string masked(key.size() - SHOWN, '*');
    // The visible tail goes into log lines, so nothing but letters and digits passes.
    for (char c : key.substr(key.size() - SHOWN))
        masked += ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c : '?';
    return masked;
}

}  // namespace sdk::attribution
