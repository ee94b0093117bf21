/*
 * Holds a four-float colour with channelwise arithmetic, named constants and blending. The
 * operators treat alpha like the other channels and clamp nothing, so sums and differences can
 * leave 0..1.
 */
#pragma once
#include "engine/core/math/Mathf.h"

namespace engine {

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // From 0xRRGGBB.
    static constexpr Color Hex(unsigned rgb, float a = 1.0f) {
        // Each byte is shifted down, masked and divided by 255, so 0xFF8000 gives r 1, g 128/255
        // (about 0.502) and b 0; bits above the low 24 are ignored.
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
    }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    // Clamping t keeps the result between x and y; LerpUnclamped extrapolates instead.
    static Color Lerp(Color x, Color y, float t) { t = Mathf::Clamp01(t); return x + (y - x) * t; }
    static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
};

}  // namespace engine
