// The SDK simulators' settings: the "adSimulator" and "analyticsSimulator" sections of an app
// configuration, as the simulators read them at start.
#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/serialize/JsonInput.h"
#include "libs/sdk/ads/Mediation.h"
#include "libs/sdk/analytics/Analytics.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hffuzz::Quiet();
    nlohmann::json doc;
    std::string error;
    if (!engine::json_input::ParseText(hffuzz::Text(data, size), "AppConfig.json", doc, error)) return 0;
    if (!doc.is_object()) return 0;
    std::string problems;
    if (auto it = doc.find("adSimulator"); it != doc.end()) (void)sdk::ads::Mediation::ParseSettings(*it, problems);
    if (auto it = doc.find("analyticsSimulator"); it != doc.end())
        (void)sdk::analytics::Analytics::ParseSettings(*it, problems);
    return 0;
}
