#pragma once
// The trace event of a stored setting, shared by the settings stores of each platform. Values
// of keys that look like secrets never reach the trace.
#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Trace.h"

namespace engine {

inline bool SettingKeyLooksSecret(const std::string& key) {
    std::string k = key;
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* w : {"secret", "password", "passwd", "token", "apikey", "api_key", "sdkkey", "sdk_key", "auth",
                          "credential", "private"})
        if (k.find(w) != std::string::npos) return true;
    return false;
}

// value: the new value, or null for a deleted key.
inline void TraceSettingWritten(const std::string& key, nlohmann::json value) {
    nlohmann::json fields = {{"key", key}};
    if (value.is_null())
        fields["deleted"] = true;
    else if (!SettingKeyLooksSecret(key))
        fields["value"] = std::move(value);
    Trace::Event("SettingWritten", std::move(fields));
}

}  // namespace engine
