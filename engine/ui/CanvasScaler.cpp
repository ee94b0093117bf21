/*
 * Computes how many screen pixels one canvas unit covers, either as a constant or from the screen
 * size relative to a reference resolution. Its modes and settings are registered by name for
 * serialization.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    if (_mode == UIScaleMode::ConstantPixelSize) return _constantScale > 0 ? _constantScale : 1.0f;
    // Keeps zero and negative sizes out of the divisions and logarithms below.
    if (_reference.x <= 0 || _reference.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float sx = w / _reference.x, sy = h / _reference.y;
    switch (_match) {
        // For a 1000 x 500 reference on a 2000 x 500 screen the ratios are 2 and 1: Expand gives
        // 1, Shrink gives 2.
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space keeps the factor the same whichever way the screen deviates.
    float m = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    float lx = std::log2(sx), ly = std::log2(sy);
    // Ratios of 2 and 0.5 have logs 1 and -1; a match of 0.5 gives 0, hence a factor of 1, where a
    // plain average would give 1.25.
    return std::exp2(lx + (ly - lx) * m);
}

namespace {
// The variable exists for its initializer, which registers the enum names during static
// initialization.
const bool g_enums = [] {
    RegisterEnum<UIScaleMode>({{"ConstantPixelSize", UIScaleMode::ConstantPixelSize},
                               {"ScaleWithScreenSize", UIScaleMode::ScaleWithScreenSize}});
    RegisterEnum<ScreenMatchMode>({{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                   {"Expand", ScreenMatchMode::Expand},
                                   {"Shrink", ScreenMatchMode::Shrink}});
    return true;
}();
}  // namespace

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& b) {
    b.Property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode)
        .Property("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::SetReferenceResolution)
        .Property("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::SetScreenMatchMode)
        .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight)
        .Property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::CanvasScaler)
