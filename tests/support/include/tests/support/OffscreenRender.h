#pragma once
// A headless runtime drawing into an offscreen GL context, for pixel tests. Skips the test when
// EGL cannot start. Link engine_platform to use it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Graphics.h"
#include "tests/support/RuntimeFixture.h"

namespace hftest {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 96, HEIGHT = 160;
    void SetUp() override {
        std::string error;
        context = engine::CreateOffscreenContext({.width = WIDTH, .height = HEIGHT, .msaa = 1}, &error);
        if (!context) GTEST_SKIP() << "offscreen GL not available: " << error;
        auto o = HeadlessOptions();
        o.render = true;
        o.width = WIDTH;
        o.height = HEIGHT;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        runtime.reset();
        context.reset();
    }
    // Steps one frame and reads the screen back.
    engine::PixelImage Frame() {
        runtime->Step();
        return engine::Graphics::ReadPixels(nullptr);
    }
    std::unique_ptr<engine::GLContext> context;
    std::unique_ptr<engine::Runtime> runtime;
};

// Channels within `tol` (0..1) of `expected`.
inline ::testing::AssertionResult NearColor(engine::Color actual, engine::Color expected, float tol = 0.03f) {
    auto d = [](float a, float b) { return a > b ? a - b : b - a; };
    if (d(actual.r, expected.r) <= tol && d(actual.g, expected.g) <= tol && d(actual.b, expected.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ") expected ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

}  // namespace hftest
