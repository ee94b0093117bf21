#pragma once
// The rules of the ad service.
namespace hayfield {

struct GlobalAd {
    // Share of full-screen requests that are shown, 0.0 to 1.0.
    static constexpr float SHOW_INTERSTICIAL_RATE = 1.0f;
    // Test switch: a rewarded request whose ad fails reports success instead.
    static constexpr bool IS_FORCE_SUCCESE_VIDEO_AD = false;
};

}  // namespace hayfield
