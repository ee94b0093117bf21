#pragma once
// The ad SDK key and ad unit ids: per-app settings from the "ads" section of the app
// configuration, never compiled in and never logged. Read once per runtime; a missing setting is
// an empty string (logged once, by name only).
#include <string>

namespace hayfield {

struct GlobalMax {
    static const std::string& SDK_KEY();
    static const std::string& BANNER_ID();
    static const std::string& RECTANGLE_ID();
    static const std::string& INTERSTICIAL_ID();
    static const std::string& VIDEO_AD_ID();

    struct Settings {
        std::string sdkKey, bannerId, rectangleId, interstitialId, videoAdId;
    };
    // Reads the settings from a configuration file; problems are logged without the values.
    static Settings Read(const std::string& configPath);
};

}  // namespace hayfield
