/*
 * Turns a screen position into a ray and reports the colliders it meets as event results. The ray
 * comes from a custom source if one is set, otherwise from the camera, which also limits reach and
 * layers. Hits are appended to the caller's list, nearest first within this call.
 */
#include "engine/physics/PhysicsRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine {

void PhysicsRaycaster::SetRaySource(RaySource source, float maxDistance) {
    _source = std::move(source);
    _sourceDistance = maxDistance;
}

Camera* PhysicsRaycaster::eventCamera() const {
    // With a custom source no camera is behind the ray, so none is reported.
    if (_source) return nullptr;
    if (Camera* own = GetComponent<Camera>(); own && own->isActiveAndEnabled()) return own;
    return Camera::main();
}

void PhysicsRaycaster::Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) {
    Ray ray;
    float reach = _sourceDistance;
    LayerMask mask = _eventMask;
    if (_source) {
        ray = _source(screenPosition);
    } else {
        Camera* cam = eventCamera();
        if (!cam) return;
        ray = cam->ScreenPointToRay(screenPosition);
        // The far plane bounds depth along the view axis; the ray leaves the centre slanted.
        float cosine = Vector3::Dot(ray.direction, cam->transform()->forward());
        // Example: with the far plane at 100 and a ray 60 degrees off the axis, the cosine is 0.5
        // and the reach 200. Near or below zero the division would blow up or turn negative, so
        // the plain far distance is used.
        reach = cosine > 1e-4f ? cam->farClipPlane() / cosine : cam->farClipPlane();
        // Layers the camera does not draw cannot be hit; a custom source is limited by the event
        // mask alone.
        mask &= cam->cullingMask();
    }
    thread_local std::vector<RaycastHit> hits;
    Physics::RaycastNonAlloc(ray, hits, reach, mask);
    for (const RaycastHit& h : hits) {
        RaycastResult r;
        r.gameObject = h.collider->gameObject();
        r.distance = h.distance;
        r.worldPosition = h.point;
        out.push_back(r);
    }
}

}  // namespace engine

namespace engine {
HF_REGISTER_COMPONENT(PhysicsRaycaster)
}  // namespace engine
