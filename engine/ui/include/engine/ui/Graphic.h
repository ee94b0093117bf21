#pragma once
// Graphic: base of what a canvas draws (Image, Text). Needs a RectTransform on its object
// (added on Awake when missing).
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"

namespace engine {

class RectTransform;
class Canvas;
namespace detail {
class UIGeometry;
struct UIDrawContext;
}  // namespace detail

class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    // Takes pointer presses (and blocks them from what lies behind).
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    // State feedback multiplied into the colour (a button's pressed tint); white by default.
    Color tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    void Awake() override;
    // Appends this graphic's quads; the canvas calls it while batching.
    virtual void PopulateMesh(detail::UIGeometry& out, const detail::UIDrawContext& ctx) = 0;
    // Offset (local units) the children draw with: a pressed button's caption sinks with its face.
    virtual Vector2 contentOffset() const { return {}; }

protected:
    Color _color = Color::white();
    Color _tint = Color::white();
    bool _raycastTarget = true;
};

}  // namespace engine
