#pragma once
// A headless runtime for one test: fixed 1/60 s frames, fixed seed, settings in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Runtime.h"

namespace hftest {

inline std::string AssetRoot() {
    const char* a = std::getenv("HF_ASSETS");
    return a ? a : "assets";
}

inline engine::RuntimeOptions HeadlessOptions() {
    engine::RuntimeOptions o;
    o.headless = true;
    o.render = false;
    o.assetRoot = AssetRoot();
    o.dataDir = ":memory:";
    o.seed = 12345;
    o.seedGiven = true;
    return o;
}

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { runtime = std::make_unique<engine::Runtime>(HeadlessOptions()); }
    void TearDown() override { runtime.reset(); }
    void Frames(int n) { runtime->StepFrames(n); }
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace hftest
