/*
 * Supplies the SDK key and ad unit ids from the "ads" object of the app configuration. The first
 * accessor to be called makes Current read the file, and later ones return references into the
 * same cached settings. Read reports a bad file or entry in the log and leaves the text concerned
 * empty, so callers get a string either way.
 */
#include "game/ads/GlobalMax.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/framework/GlobalWord.h"

namespace hayfield {

namespace {

struct Cache {
    // Unset means not read yet, which differs from read but empty: after a failed read the file is
    // not tried again.
    std::optional<GlobalMax::Settings> settings;
};

const GlobalMax::Settings& Current() {
    auto& cache = engine::Runtime::Get().Service<Cache>();
    if (!cache.settings) cache.settings = GlobalMax::Read(GlobalWord::ConfigPath());
    return *cache.settings;
}

}  // namespace

GlobalMax::Settings GlobalMax::Read(const std::string& configPath) {
    Settings out;
    std::ifstream in(configPath);
    const bool readable = static_cast<bool>(in);
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check catches.
    nlohmann::json doc = readable ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    // The order matters: contains comes before the lookup, because operator[] on a non-const
    // object would insert a missing key.
    if (!readable || doc.is_discarded() || !doc.is_object() || !doc.contains("ads") || !doc["ads"].is_object()) {
        engine::Log::Error(fmt::format("{}: ads: {}; no ad loads", configPath,
                                       !readable ? "the file cannot be read" : "missing or not an object"));
        return out;
    }
    const nlohmann::json& ads = doc["ads"];
    std::string missing;
    // Wrong types count as missing too: a numeric bannerId and an absent videoAdId are logged
    // together as "bannerId, videoAdId".
    auto read = [&](const char* name, std::string& to) {
        if (ads.contains(name) && ads[name].is_string()) to = ads[name].get<std::string>();
        else missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    read("sdkKey", out.sdkKey);
    read("bannerId", out.bannerId);
    read("rectangleId", out.rectangleId);
    read("interstitialId", out.interstitialId);
    read("videoAdId", out.videoAdId);
    if (!missing.empty()) engine::Log::Error(fmt::format("{}: ads: no text for {}; those stay empty", configPath, missing));
    return out;
}

const std::string& GlobalMax::SDK_KEY() { return Current().sdkKey; }
const std::string& GlobalMax::BANNER_ID() { return Current().bannerId; }
const std::string& GlobalMax::RECTANGLE_ID() { return Current().rectangleId; }
const std::string& GlobalMax::INTERSTICIAL_ID() { return Current().interstitialId; }
const std::string& GlobalMax::VIDEO_AD_ID() { return Current().videoAdId; }

}  // namespace hayfield
