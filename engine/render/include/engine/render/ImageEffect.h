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
};

}  // namespace engine
