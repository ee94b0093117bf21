#pragma once
// Canvas: a screen-space overlay that draws its UI tree on top of the cameras' image. Canvas units
// are screen pixels divided by scaleFactor (set by a CanvasScaler on the same object).
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

class RectTransform;

class Canvas final : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& b);  // scene fields
    // Higher draws later (on top) and takes pointer presses first. Orders are kept within
    // [MIN_SORTING_ORDER, MAX_SORTING_ORDER], so a canvas at the top one stays above any other
    // made before it.
    static constexpr int MIN_SORTING_ORDER = -32768;
    static constexpr int MAX_SORTING_ORDER = 32767;
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = std::clamp(order, MIN_SORTING_ORDER, MAX_SORTING_ORDER); }
    // Pixels per canvas unit: the scaler's value, else the one set here (default 1).
    float scaleFactor() const;
    void SetScaleFactor(float f) { _scaleFactor = f; }
    // A canvas nested in another one draws as part of the outer canvas.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Fits the canvas to the screen and places every element of its tree.
    void UpdateLayout();
    // Lays out every root canvas now (positions read right after building a UI).
    static void ForceUpdateCanvases();
    // Enabled root canvases, in drawing order (sorting order, then creation order).
    static std::vector<Canvas*> activeCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _sortingOrder = 0;
    float _scaleFactor = 1;
    int _serial = 0;
};

}  // namespace engine
