#pragma once
// A headless runtime for one test: fixed 1/60 s frames, fixed seed, settings in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Runtime.h"

namespace hftest {

inline engine::RuntimeOptions HeadlessOptions() { return engine::RuntimeOptions::Headless(); }

inline std::string AssetRoot() { return HeadlessOptions().assetRoot; }

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { runtime = std::make_unique<engine::Runtime>(HeadlessOptions()); }
    void TearDown() override { runtime.reset(); }
    void Frames(int n) { runtime->StepFrames(n); }
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace hftest
