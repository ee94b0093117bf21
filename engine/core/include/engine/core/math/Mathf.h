/*
 * Stateless float helpers for clamping, blending, wrapping and stepping; LerpAngle builds on
 * DeltaAngle, and PingPong on Repeat.
 */
#pragma once
// Scalar helpers in the engine's conventions (angles in degrees unless a name says otherwise).
#include <algorithm>
#include <cmath>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1e-6f;

    static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends return 0 rather than divide by zero.
    static float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
    static bool Approximately(float a, float b) {
        // The tolerance is relative, with a floor of 8e-6 that rules while both magnitudes are
        // below 8.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
    }
    // Wraps an angle into (-180, 180].
    static float DeltaAngle(float current, float target) {
        // fmod keeps the sign and stays within one turn, so a single correction is enough: 350 to
        // 10 gives -340, then 20.
        float d = std::fmod(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // floor makes negatives wrap upward: t -1 with length 3 gives 2. length must be positive.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        // With length 3, t 4 folds back to 3 - |4 - 3| = 2.
        return length - std::fabs(t - length);
    }
    static float SmoothStep(float a, float b, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return a + (b - a) * t;
    }
    static float MoveTowards(float cur, float target, float maxDelta) {
        // Returning target here keeps the last step from overshooting.
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
};

}  // namespace engine
