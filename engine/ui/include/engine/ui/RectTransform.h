#pragma once
// RectTransform: the rectangle of a UI element, placed inside its parent's rectangle by anchors.
// It sits next to the object's Transform and writes the Transform's local position on layout;
// moving the Transform directly (a cursor following the pointer) shifts anchoredPosition to match.
#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine {

template <class T>
class TypeBuilder;

class Canvas;

class RectTransform final : public Component {
public:
    static void Reflect(TypeBuilder<RectTransform>& b);  // scene fields
    // Anchors are fractions of the parent's rectangle, (0,0) its bottom left, (1,1) its top right.
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    // Point of the rectangle (fractions of its size) that anchoredPosition places and scale turns about.
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 v) { _pivot = v; }
    // Pivot offset from the pivot-weighted anchor point, canvas units.
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    // Size beyond the anchors' span: the full size when both anchors coincide.
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
    // Sets the size along x (0) or y (1) keeping anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches between the anchors with these insets (canvas units) from the parent's edges.
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;

    // The rectangle in its own local units, relative to the pivot (x, y is the bottom left corner).
    Rect rect() const;
    // The four corners in screen pixels: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Converts a screen pixel point into this rectangle's local units; false when it cannot.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2* local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The root canvas this element draws on, or nullptr.
    Canvas* canvas() const;
    // Writes the local position from the anchors (the canvas does it for its tree each frame).
    void ApplyLayout();

private:
    friend class Canvas;
    Vector2 ParentSize() const;
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100, 100};
    Vector3 _written{};  // local position this component last wrote
};

}  // namespace engine
