/*
 * Reads the simulators' JSON settings and appends their text lines to files in the data folder.
 * The settings are parsed on first use and kept in a runtime service, so later edits to the file
 * go unseen by that runtime. Both writers go through DataFile, whose empty path means there is
 * nowhere to write and the line is dropped.
 */
#include "SdkSupport.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace sdk {

namespace {

// Files that could not be written, each reported once per runtime.
struct UnwritableFiles {
    std::vector<std::string> names;
};

// Read once per runtime, so a test with its own asset root reads its own file.
struct SettingsCache {
    bool read = false;
    nlohmann::json doc;
};

const nlohmann::json& AppSettings() {
    auto& cache = engine::Runtime::Get().Service<SettingsCache>();
    if (cache.read) return cache.doc;
    // Set before the file is tried, so a missing or malformed file is reported once and later
    // calls quietly return the null document.
    cache.read = true;
    std::string path = AppSettingsPath();
    std::ifstream in(path);
    if (!in) {
        engine::Log::Warning(fmt::format("{}: the file cannot be read; the SDK simulators use their defaults", path));
        return cache.doc;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error(fmt::format("{}: not a JSON object; the SDK simulators use their defaults", path));
        return cache.doc;
    }
    cache.doc = std::move(doc);
    return cache.doc;
}

std::filesystem::path DataFile(const std::string& fileName) {
    std::string dir = engine::PlayerPrefs::DataDir();
    if (dir.empty() || dir == ":memory:") return {};
    // The error is not examined here: a folder that could not be made shows up as a failed open in
    // AppendDataLine.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::path(dir) / fileName;
}

}  // namespace

std::string AppSettingsPath() {
    return engine::Resources::assetRoot() + "/ProjectSettings/AppConfig.json";
}

nlohmann::json AppSettingsSection(const std::string& section) {
    const nlohmann::json& doc = AppSettings();
    if (!doc.is_object() || !doc.contains(section) || !doc[section].is_object()) return nullptr;
    return doc[section];
}

void AppendDataLine(const std::string& fileName, const std::string& line) {
    auto path = DataFile(fileName);
    if (path.empty()) return;
    std::ofstream out(path, std::ios::app);
    if (out && (out << line << '\n')) return;
    auto& failed = engine::Runtime::Get().Service<UnwritableFiles>().names;
    if (std::find(failed.begin(), failed.end(), fileName) != failed.end()) return;
    failed.push_back(fileName);
    engine::Log::Warning(fmt::format("{}: cannot be written; the SDK simulator keeps running without it", path.string()));
}

void AppendDataLog(const std::string& fileName, const std::string& line) {
    AppendDataLine(fileName, fmt::format("[frame {} t={:.3f}] {}", engine::Time::frameCount(), engine::Time::time(), line));
}

std::string MaskSecret(std::string_view secret) {
    constexpr size_t SHOWN = 4;
    // Below 12 characters the tail would reveal over a third of the secret, so all of it is
    // starred; 12 characters give 8 stars and the last 4.
    if (secret.size() < 3 * SHOWN) return std::string(secret.size(), '*');
    std::string masked(secret.size() - SHOWN, '*');
    for (char c : secret.substr(secret.size() - SHOWN))
        masked += ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c : '?';
    return masked;
}

}  // namespace sdk
