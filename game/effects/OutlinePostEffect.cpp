/*
 * Draws an outline around objects on the "Outline" layer, as a pass over the camera's finished
 * image. Awake prepares two textures, a second camera and the material. OnRenderImage then renders
 * the layer into the mask texture, blurs it through the second texture and back, and lays the
 * result over the copied scene. When nothing is on the layer, or a needed piece is absent, the
 * image is copied as it is.
 */
#include "game/effects/OutlinePostEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/core/Screen.h"
#include "engine/core/serialize/LayerNames.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/framework/DevActions.h"

namespace hayfield {

namespace {
const std::string ALL_OBJECTS;  // an empty replacement tag: every object takes DrawSimple

// Property ids once, so the frame passes no names.
int BlurDirectionId() {
    static const int id = engine::Shader::PropertyToID("_BlurDirection");
    return id;
}
int OutlineColorId() {
    static const int id = engine::Shader::PropertyToID("_OutlineColor");
    return id;
}

engine::ShaderValue VectorValue(engine::Vector4 v) {
    engine::ShaderValue s;
    s.type = engine::ShaderValue::Type::Vector;
    s.vector = v;
    return s;
}
}  // namespace

void OutlinePostEffect::Reflect(engine::TypeBuilder<OutlinePostEffect>& b) {
    b.Field("Post_Outline", &OutlinePostEffect::_postOutlineShader)
        .Field("DrawSimple", &OutlinePostEffect::_drawSimpleShader)
        .Field("outlineColor", &OutlinePostEffect::outlineColor);
}

OutlinePostEffect::OutlinePostEffect() = default;
// Defined here, where RenderTexture is a complete type, as the unique_ptr members need when they
// delete their textures.
OutlinePostEffect::~OutlinePostEffect() = default;

void OutlinePostEffect::Awake() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    _blurRT = std::make_unique<engine::RenderTexture>(w, h, 0);
    _maskRT = std::make_unique<engine::RenderTexture>(w, h, 0);
    _mainCamera = GetComponent<engine::Camera>();
    // A child of the camera's object, so it goes when the camera goes.
    engine::GameObject* maskObject = engine::GameObject::Create("MaskCamera", gameObject()->scene());
    maskObject->transform()->SetParent(transform(), false);
    _maskCamera = maskObject->AddComponent<engine::Camera>();
    // Disabled so that it does not render on its own; OnRenderImage calls it when the mask is
    // wanted.
    _maskCamera->SetEnabled(false);
    _postMaterial = std::make_shared<engine::Material>(_postOutlineShader);
    _drawSimple = engine::Shader::Find(_drawSimpleShader);
    int layer = engine::LayerNames::NameToLayer("Outline");
    // A layer number becomes one bit, so layer 8 gives 256. An unknown name comes back negative,
    // which must not be shifted, and gives an empty mask instead.
    _outlineMask = layer >= 0 ? (1u << layer) : 0u;
    // The action holds this object's pointer, so the id is kept for OnDestroy to remove it. The
    // state is read after SetEnabled, so the report names the new one.
    _devAction = engine::Runtime::Get().Service<DevActions>().Add("Effects", "Toggle outline", [this] {
        SetEnabled(!enabled());
        engine::Trace::Event("OutlineToggled", {{"enabled", enabled()}});
        return std::string(enabled() ? "outline on" : "outline off");
    });
}

void OutlinePostEffect::OnDestroy() {
    engine::Runtime::Get().Service<DevActions>().Remove(_devAction);
    // The textures go with us; the mask camera must not keep pointing at them.
    if (engine::Camera* mask = _maskCamera.get()) mask->SetTargetTexture(nullptr);
}

// The common frame has nothing on the outline layer: the image would pass through unchanged.
bool OutlinePostEffect::ChangesImage() const {
    // These conditions mirror the two early exits of OnRenderImage and have to change together
    // with them.
    return _mainCamera.get() && _maskCamera.get() && _drawSimple && _postMaterial && _postMaterial->shader() &&
           _postMaterial->passCount() >= 2 &&
           engine::Renderer::AnyOnLayers(_outlineMask);
}

void OutlinePostEffect::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    engine::Camera* main = _mainCamera.get();
    engine::Camera* mask = _maskCamera.get();
    // Two passes are needed: 0 blurs and 1 lays the outline over the image. The copy before
    // returning matters, since the destination would otherwise get no image.
    if (!main || !mask || !_drawSimple || !_postMaterial->shader() || _postMaterial->passCount() < 2) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    // Nothing on the layer: the mask would stay clear and the image pass through unchanged, so
    // the passes are skipped (the common frame: no mover under the pointer).
    if (!engine::Renderer::AnyOnLayers(_outlineMask)) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    // The copy comes first, so that the mask camera follows the main view and the settings below
    // then replace the copied ones.
    mask->CopyFrom(*main);
    mask->SetBackgroundColor(engine::Color(0, 0, 0, 1));
    mask->SetClearFlags(engine::CameraClearFlags::Nothing);
    mask->SetCullingMask(_outlineMask);

    // The clear works on the active texture, so the mask is made active for it and the earlier one
    // put back. The camera itself clears nothing, which makes this the step that removes the last
    // frame's mask.
    engine::RenderTexture* previous = engine::RenderTexture::active();
    engine::RenderTexture::SetActive(_maskRT.get());
    engine::Graphics::Clear(true, true, engine::Color::clear());
    engine::RenderTexture::SetActive(previous);

    mask->SetTargetTexture(_maskRT.get());
    mask->RenderWithShader(_drawSimple.get(), ALL_OBJECTS);

    // The blur runs vertically from mask to blur texture, then horizontally back, so no pass reads
    // the texture it writes. The direction must be set before its blit, and the result ends in
    // _maskRT, which the last blit reads.
    _postMaterial->Set(BlurDirectionId(), VectorValue({0, 1, 0, 0}));
    engine::Graphics::Blit(_maskRT.get(), _blurRT.get(), _postMaterial.get(), 0);
    _postMaterial->Set(BlurDirectionId(), VectorValue({1, 0, 0, 0}));
    engine::Graphics::Blit(_blurRT.get(), _maskRT.get(), _postMaterial.get(), 0);

    // Passed on at each render, so a changed outlineColor shows in the next one.
    engine::ShaderValue colour = VectorValue({outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a});
    engine::Shader::SetGlobal(OutlineColorId(), colour);

    // The scene goes down first; in the other order this copy would cover the outline.
    engine::Graphics::Blit(source, destination);
    engine::Graphics::Blit(_maskRT.get(), destination, _postMaterial.get(), 1);

    // Neither texture is needed after this: the mask is cleared and the blur texture rewritten
    // before they are next read.
    _maskRT->DiscardContents();
    _blurRT->DiscardContents();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::OutlinePostEffect)
