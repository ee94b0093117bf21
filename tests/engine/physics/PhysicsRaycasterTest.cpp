#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

struct Tappable : Component, IPointerDownHandler {
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

class PhysicsRaycasterTest : public hftest::RuntimeTest {
protected:
    // A mover whose handler sits on the root and whose collider is on a child, and a wall in
    // front of a second one on the "Ignore Raycast" layer.
    void SetUp() override {
        RuntimeTest::SetUp();
        mover = GameObject::Create("mover");
        handler = mover->AddComponent<Tappable>();
        auto* body = GameObject::Create("body");
        body->transform()->SetParent(mover->transform(), false);
        body->AddComponent<BoxCollider>();
        other = GameObject::Create("other");
        other->transform()->SetPosition({3, 0, 0});
        otherHandler = other->AddComponent<Tappable>();
        other->AddComponent<BoxCollider>();
        auto* veil = GameObject::Create("veil");
        veil->transform()->SetPosition({3, 0, -2});
        veil->SetLayer(Layers::IGNORE_RAYCAST);
        veil->AddComponent<BoxCollider>();
        veil->AddComponent<Tappable>();
    }
    void Tap(Vector2 at) {
        Input::Feed({InputEvent::Kind::PointerDown, at});
        Input::Feed({InputEvent::Kind::PointerUp, at});
        Frames(1);
    }
    GameObject* mover = nullptr;
    GameObject* other = nullptr;
    Tappable* handler = nullptr;
    Tappable* otherHandler = nullptr;
};

}  // namespace

TEST_F(PhysicsRaycasterTest, PressReachesTheHitObjectsAncestorHandlerThroughARaySource) {
    auto* caster = GameObject::Create("events")->AddComponent<PhysicsRaycaster>();
    caster->SetEventMask(Layers::DefaultRaycastLayers());
    // Pixels map to x; rays go along +z from z -10.
    caster->SetRaySource([](Vector2 p) { return Ray{{p.x / 100.0f, 0, -10}, {0, 0, 1}}; });
    Tap({0, 0});
    EXPECT_EQ(handler->downs, 1);
    Tap({300, 0});  // the veil in front is skipped by the mask
    EXPECT_EQ(otherHandler->downs, 1);
    Tap({800, 0});  // nothing there
    EXPECT_EQ(handler->downs + otherHandler->downs, 2);
}

TEST_F(PhysicsRaycasterTest, PressGoesThroughTheCameraAndItsCullingMask) {
    auto* camGo = GameObject::Create("camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetCullingMask(Layers::DefaultRaycastLayers());
    auto* caster = camGo->AddComponent<PhysicsRaycaster>();
    EXPECT_EQ(caster->eventCamera(), cam);
    Vector3 onScreen = cam->WorldToScreenPoint({0, 0, 0});
    Tap({onScreen.x, onScreen.y});
    EXPECT_EQ(handler->downs, 1);
    Vector3 otherOnScreen = cam->WorldToScreenPoint({3, 0, 0});
    Tap({otherOnScreen.x, otherOnScreen.y});
    EXPECT_EQ(otherHandler->downs, 1);
    cam->SetFarClipPlane(5);  // the board now lies beyond the far plane
    Tap({onScreen.x, onScreen.y});
    EXPECT_EQ(handler->downs, 1);
}
