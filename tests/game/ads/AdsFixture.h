#pragma once
// A headless runtime with the ad simulator set to a known, steady network: every load fills after
// exactly one second, every show displays, the shipped unit ids are known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "game/ads/GlobalMax.h"
#include "libs/sdk/ads/Mediation.h"
#include "tests/support/RuntimeFixture.h"

namespace adstest {

using sdk::ads::AdKind;
using sdk::ads::Mediation;

inline sdk::ads::SimulatorSettings SteadyNetwork(float fillRate = 1.0f) {
    sdk::ads::SimulatorSettings s;
    s.initDelay = 0.5f;
    s.fillRate = fillRate;
    s.loadTimeMin = s.loadTimeMax = 1.0f;
    s.displayFailureRate = 0;
    s.rewardedLength = 5.0f;
    s.viewerCloseAfter = 1.0f;
    s.units = {{hayfield::GlobalMax::INTERSTICIAL_ID(), AdKind::Interstitial},
               {hayfield::GlobalMax::VIDEO_AD_ID(), AdKind::Rewarded},
               {hayfield::GlobalMax::BANNER_ID(), AdKind::Banner},
               {hayfield::GlobalMax::RECTANGLE_ID(), AdKind::Rectangle}};
    return s;
}

class AdsTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Mediation::Configure(SteadyNetwork());
    }
    void Seconds(float s) { runtime->StepSeconds(s); }
    // A fresh runtime (a fresh SDK) with `settings`.
    void Restart(const sdk::ads::SimulatorSettings& settings) {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
        Mediation::Configure(settings);
    }
    // Starts the SDK with the app's key and waits until it is initialised.
    void StartSdk() {
        Mediation::SetSdkKey(hayfield::GlobalMax::SDK_KEY());
        Mediation::Initialize();
        Seconds(0.6f);
        ASSERT_TRUE(Mediation::IsInitialized());
    }
    // Times of the trace events `name` of `kind`, counted in frames (the float game clock drifts
    // over minutes of 1/60 s steps).
    static std::vector<float> Times(const engine::Trace::Capture& trace, const std::string& name, const std::string& kind) {
        std::vector<float> out;
        for (const auto& e : trace.events())
            if (e.value("event", "") == name && e.value("kind", "") == kind) out.push_back(e.value("frame", 0) / 60.0f);
        return out;
    }
};

}  // namespace adstest
