/*
 * Keeps enabled cameras in a shared registry, starts their rendering and converts points between
 * world, viewport and screen space. The conversions rest on two matrices rebuilt at each call from
 * the transform and the lens fields, so a change to either needs no invalidation. Screen variants
 * scale by the pixel size of the target, or of the screen without one, and leave the rest to the
 * viewport variants.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderTexture.h"
#include "detail/RenderContext.h"

namespace engine {

// A tagged camera wins wherever it stands in the registry; otherwise the first enabled one is
// used, and null means none is enabled.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : detail::GetRegistry().cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

const std::vector<Camera*>& Camera::allCameras() { return detail::GetRegistry().cameras; }

void Camera::OnEnable() { detail::RegistryAdd(detail::GetRegistry().cameras, this); }
void Camera::OnDisable() { detail::RegistryRemove(detail::GetRegistry().cameras, this); }

int Camera::pixelWidth() const { return _target ? _target->width() : Screen::width(); }
int Camera::pixelHeight() const { return _target ? _target->height() : Screen::height(); }
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// Both cameras render to the same target afterwards. The replacement shader and its tag are not
// copied.
void Camera::CopyFrom(const Camera& o) {
    _fov = o._fov;
    _near = o._near;
    _far = o._far;
    _clearFlags = o._clearFlags;
    _background = o._background;
    _cullingMask = o._cullingMask;
    _depth = o._depth;
    _target = o._target;
    transform()->SetPositionAndRotation(o.transform()->position(), o.transform()->rotation());
}

void Camera::Render() { detail::RenderCamera(*this, _target, nullptr, nullptr); }

void Camera::RenderWithShader(Shader* shader, const std::string& replacementTag) {
    if (!shader) return;
    detail::RenderCamera(*this, _target, shader, replacementTag.c_str());
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& replacementTag) {
    _replacement = std::move(shader);
    _replacementTag = _replacement ? replacementTag : std::string();
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale keeps the object's own scaling out of the view, so depths stay in world units.
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const { return Matrix4x4::Perspective(_fov, aspect(), _near, _far); }

Ray Camera::ViewportPointToRay(Vector2 v) const {
    Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    // Viewport 0..1 maps to device -1..1, so 0.75 becomes 0.5; depths -1 and 1 are the near and
    // far planes.
    Vector3 nearP = inv.MultiplyPoint({v.x * 2 - 1, v.y * 2 - 1, -1});
    Vector3 farP = inv.MultiplyPoint({v.x * 2 - 1, v.y * 2 - 1, 1});
    // Rays start on the near plane, as a tap on the glass would.
    return {nearP, (farP - nearP).normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
    return ViewportPointToRay({p.x / static_cast<float>(pixelWidth()), p.y / static_cast<float>(pixelHeight())});
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(w);
    Vector4 clip = projectionMatrix() * Vector4(view, 1);
    // A point level with the camera has w near 0; a factor of 0 then yields the viewport centre
    // instead of a division by zero.
    float iw = std::fabs(clip.w) > 1e-12f ? 1.0f / clip.w : 0.0f;
    return {(clip.x * iw + 1) * 0.5f, (clip.y * iw + 1) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    Vector3 v = WorldToViewportPoint(w);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Ray r = ViewportPointToRay({v.x, v.y});
    // z is the depth along the view axis, so step along the ray until that depth is reached.
    Vector3 fwd = transform()->forward();
    float along = Vector3::Dot(r.direction, fwd);
    Vector3 camPos = transform()->position();
    // The ray already starts at the near plane, so that depth is subtracted: near 0.3, z 10 and a
    // central ray give t = 9.7.
    float startDepth = Vector3::Dot(r.origin - camPos, fwd);
    float t = along > 1e-6f ? (v.z - startDepth) / along : 0.0f;
    return r.GetPoint(t);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint({s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

}  // namespace engine
