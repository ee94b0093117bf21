#pragma once
// OutlinePostEffect: on a camera, draws a soft rim in outlineColor around every object on the
// "Outline" layer. After the camera renders, a disabled "MaskCamera" with the same view draws
// those objects as a plain mask (DrawSimple); Post_Outline blurs the mask (pass 0, vertical then
// horizontal) and lays the rim over the image (pass 1); with nothing on the layer the image passes
// through in one copy. Everything it draws with is made once in Awake, at the screen size of that
// moment, so a frame allocates nothing.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/render/ImageEffect.h"

namespace engine {
template <class T> class TypeBuilder;
class Camera;
class GameObject;
class Material;
class RenderTexture;
class Shader;
}  // namespace engine

namespace hayfield {

class OutlinePostEffect final : public engine::Component, public engine::ImageEffect {
public:
    static void Reflect(engine::TypeBuilder<OutlinePostEffect>& b);
    OutlinePostEffect();
    ~OutlinePostEffect() override;

    void Awake() override;
    void OnDestroy() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    bool ChangesImage() const override;

    engine::Color outlineColor{0, 1, 0, 1};

    // Views for tests and the developer panel.
    engine::RenderTexture* maskTexture() const { return _maskRT.get(); }
    engine::RenderTexture* blurTexture() const { return _blurRT.get(); }
    engine::Camera* maskCamera() const { return _maskCamera.get(); }

private:
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Camera> _maskCamera;
    std::unique_ptr<engine::RenderTexture> _maskRT;
    std::unique_ptr<engine::RenderTexture> _blurRT;
    std::string _postOutlineShader = "Post_Outline";  // scene data: the blur and composite shader
    std::string _drawSimpleShader = "DrawSimple";      // scene data: the mask replacement shader
    std::shared_ptr<engine::Shader> _drawSimple;
    std::shared_ptr<engine::Material> _postMaterial;
    uint32_t _outlineMask = 0;
    int _devAction = 0;
};

}  // namespace hayfield
