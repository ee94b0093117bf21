#pragma once
// ImageEffect: mixed into a component on a camera's object, it receives the camera's finished
// image each frame. Effects run in component order; each writes `destination` (nullptr: the
// screen or the camera's target when it is the last).
namespace engine {

class RenderTexture;

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
    // False when this frame's OnRenderImage would only copy its source: the camera then skips the
    // effect and draws straight to its target (no offscreen image, no copy, the target's
    // multisampling kept).
    virtual bool ChangesImage() const { return true; }
};

}  // namespace engine
