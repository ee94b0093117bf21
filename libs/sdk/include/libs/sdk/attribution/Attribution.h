#pragma once
// Install-attribution SDK simulator: an instance per app key, and connect. Every call becomes a
// trace event and a line of attribution.log in the data folder; the key only ever appears masked.
#include <string>
#include <string_view>

namespace sdk::attribution {

class Attribution {
public:
    // The instance for `key`; the same key always gives the same instance (per runtime).
    static Attribution& GetInstance(const std::string& key);
    // Reports the install / session; refused (and logged so) when the key is malformed.
    void Connect();

    // Connects accepted so far.
    int connectCount() const { return _connects; }
    bool keyValid() const { return _valid; }
    const std::string& maskedKey() const { return _masked; }

    // A key is 32 upper-case letters and digits.
    static bool IsValidKey(std::string_view key);
    // The key with all but its last four characters hidden (all hidden when it is short).
    static std::string MaskKey(std::string_view key);
    // Name of the SDK log file inside the data folder.
    static constexpr const char* LOG_FILE = "attribution.log";

    explicit Attribution(const std::string& key);

private:
    std::string _masked;
    bool _valid = false;
    int _connects = 0;
};

}  // namespace sdk::attribution
