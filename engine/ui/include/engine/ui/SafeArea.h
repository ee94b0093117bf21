#pragma once
// SafeArea: keeps its rectangle's anchors on the screen's safe area (notches, rounded corners),
// following changes of the screen or the safe area. Put it on a child of the canvas that fills it.
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

class SafeArea final : public Component {
public:
    static void Reflect(TypeBuilder<SafeArea>& b);  // scene fields
    // Extra room (pixels) allowed beyond each edge of the safe area.
    float extraTop() const { return _extraTop; }
    void SetExtraTop(float px) { _extraTop = px; }
    float extraBottom() const { return _extraBottom; }
    void SetExtraBottom(float px) { _extraBottom = px; }

    // Sets the anchors from the current safe area (the canvas calls it on layout).
    void Apply();

private:
    float _extraTop = 0, _extraBottom = 0;
};

}  // namespace engine
