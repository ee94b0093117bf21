#pragma once
// CanvasScaler: chooses the canvas scale factor from the screen size.
#include "engine/core/Component.h"
#include "engine/core/math/Vector2.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class UIScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// MatchWidthOrHeight blends (in log space) between fitting width (0) and height (1);
// Expand keeps the whole reference area visible, Shrink fills the screen with it.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasScaler>& b);  // scene fields
    UIScaleMode uiScaleMode() const { return _mode; }
    void SetUiScaleMode(UIScaleMode m) { _mode = m; }
    Vector2 referenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 r) { _reference = r; }
    ScreenMatchMode screenMatchMode() const { return _match; }
    void SetScreenMatchMode(ScreenMatchMode m) { _match = m; }
    // 0 fits the width, 1 the height.
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float w) { _matchWidthOrHeight = w; }
    // The factor with ConstantPixelSize.
    float scaleFactor() const { return _constantScale; }
    void SetScaleFactor(float f) { _constantScale = f; }

    // Pixels per canvas unit on a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

private:
    UIScaleMode _mode = UIScaleMode::ScaleWithScreenSize;
    Vector2 _reference{1080, 1920};
    ScreenMatchMode _match = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0;
    float _constantScale = 1;
};

}  // namespace engine
