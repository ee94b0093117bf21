/*
 * Maps a tween's progress from 0 to 1 onto an eased factor that the caller uses to blend start and
 * end. EaseAt picks the formula; the power and bounce families share the small helpers above it,
 * and the rest are written out in place. The result is exactly 0 and 1 at the ends, but Back and
 * Elastic curves leave that range in between, so callers must blend without clamping.
 */
#pragma once
// Internal to libs/tween: the easing curves, inline so a tween's step evaluates its ease without a
// call across the library.
#include <cmath>

#include "libs/tween/Ease.h"
#include "libs/tween/TweenSettings.h"

namespace tween::detail {

constexpr float PI = 3.14159265358979323846f;
// Makes InBack dip about 0.1 below 0, near t = 0.42.
constexpr float BACK = 1.70158f;
// Each half of InOutBack is drawn at half height, so the larger constant brings its dip back to
// about 0.1.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas that meet at height 1, with lows of 0.75, 0.9375 and 0.984375 in the last three.
// At t = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about -0.045, giving 0.7656.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

inline float PowerIn(float t, int n) { return Pow(t, n); }
inline float PowerOut(float t, int n) { return 1 - Pow(1 - t, n); }
inline float PowerInOut(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

inline float EaseAt(Ease ease, float t) {
    // Pins the ends, which some formulas miss: InExpo at 0 would give 2^-10, not 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Unset: {
            Ease d = Settings().defaultEase;
            // The OutQuad fallback also stops the recursion when the default itself is Unset. The
            // setting is read on each evaluation, so changing it affects running tweens.
            return d == Ease::Unset ? EaseAt(Ease::OutQuad, t) : EaseAt(d, t);
        }
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * PI / 2);
        case Ease::OutSine: return std::sin(t * PI / 2);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad: return PowerIn(t, 2);
        case Ease::OutQuad: return PowerOut(t, 2);
        case Ease::InOutQuad: return PowerInOut(t, 2);
        case Ease::InCubic: return PowerIn(t, 3);
        case Ease::OutCubic: return PowerOut(t, 3);
        case Ease::InOutCubic: return PowerInOut(t, 3);
        case Ease::InQuart: return PowerIn(t, 4);
        case Ease::OutQuart: return PowerOut(t, 4);
        case Ease::InOutQuart: return PowerInOut(t, 4);
        case Ease::InQuint: return PowerIn(t, 5);
        case Ease::OutQuint: return PowerOut(t, 5);
        case Ease::InOutQuint: return PowerInOut(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack: return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (BACK + 1) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = BACK_IN_OUT;
            return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * PI / 3));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * PI / 3)) + 1;
        case Ease::InOutElastic: {
            constexpr float c = 2 * PI / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        // OutBounce turned around: t = 0.5 gives 1 - 0.7656 = 0.2344.
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

}  // namespace tween::detail
