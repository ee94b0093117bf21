#pragma once
// Camera: a perspective view (vertical field of view, left-handed, +z forward) that renders the
// renderers on its culling mask into the screen or a render texture, lower depth first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector2.h"

namespace engine {

class RenderTexture;
class Shader;

// Skybox draws the sky gradient of RenderSettings; SolidColor clears to backgroundColor.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();
    // Enabled cameras on active objects, in order of creation.
    static const std::vector<Camera*>& allCameras();

    float fieldOfView() const { return _fov; }
    void SetFieldOfView(float deg) { _fov = deg; }
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float v) { _near = v; }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float v) { _far = v; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
    Color backgroundColor() const { return _background; }
    void SetBackgroundColor(Color c) { _background = c; }
    // Bit i set: objects on layer i are drawn.
    uint32_t cullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t m) { _cullingMask = m; }
    float depth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }
    RenderTexture* targetTexture() const { return _target; }
    // Not owned: the texture must outlive its use by this camera.
    void SetTargetTexture(RenderTexture* rt) { _target = rt; }

    // Size of what the camera draws into: its target texture or the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Every setting of `other` (and its world position and rotation) onto this camera.
    void CopyFrom(const Camera& other);
    // Renders now into the target, also when disabled; nothing without a GL context.
    void Render();
    // Renders with `shader` in place of each object's: every object for an empty tag, else the
    // objects whose shader has the same value for that tag as `shader`.
    void RenderWithShader(Shader* shader, const std::string& replacementTag);
    // Every later frame of this camera renders as RenderWithShader does (nullptr: as usual).
    void SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& replacementTag);
    void ResetReplacementShader() { SetReplacementShader(nullptr, {}); }
    Shader* replacementShader() const { return _replacement.get(); }
    const std::string& replacementTag() const { return _replacementTag; }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Screen points are pixels from the bottom left; z is the distance along the view axis.
    Ray ScreenPointToRay(Vector2 pixels) const;
    Ray ViewportPointToRay(Vector2 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float _fov = 60, _near = 0.3f, _far = 1000;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _background = Color::Hex(0x9fd3f0);
    uint32_t _cullingMask = 0xffffffffu;
    float _depth = 0;
    RenderTexture* _target = nullptr;
    std::shared_ptr<Shader> _replacement;
    std::string _replacementTag;
};

}  // namespace engine
