/*
 * Fills the scene in code when it awakes: the main camera with its pointer raycaster and rim
 * effect, the sun, the clear confetti and, if _hud is set, the HUD. The confetti does not play by
 * itself; it is handed to the scene's InGameScene as its clear effect.
 */
#include "game/flow/SceneSetup.h"

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/MoverHover.h"
#include "game/effects/OutlinePostEffect.h"
#include "game/flow/InGameScene.h"
#include "game/flow/InGameSceneVM.h"
#include "libs/vcam/CameraBrain.h"

namespace hayfield {

void SceneSetup::Reflect(engine::TypeBuilder<SceneSetup>& b) { b.Field("_hud", &SceneSetup::_hud); }

void SceneSetup::Awake() {
    engine::Scene* scene = gameObject()->scene();
    engine::GameObject* camObj = engine::GameObject::Create("Main Camera", scene);
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 10, -7});
    // From 10 up and 7 back, a 58 degree tilt meets the ground at about z = -7 + 10 / tan(58) =
    // -0.75, so the view centres close to the origin.
    camObj->transform()->SetEulerAngles({58, 0, 0});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(engine::Color::Hex(0x9FD8F0));
    cam->SetFieldOfView(40);
    cam->SetNearClipPlane(0.3f);
    cam->SetFarClipPlane(200);
    camObj->AddComponent<vcam::CameraBrain>();
    camObj->AddComponent<engine::PhysicsRaycaster>();
    // The mover under the pointer gets a soft rim.
    camObj->AddComponent<OutlinePostEffect>();
    camObj->AddComponent<MoverHover>();

    engine::GameObject* sun = engine::GameObject::Create("Sun", scene);
    sun->transform()->SetEulerAngles({52, -35, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->SetColor(engine::Color::Hex(0xFFF4E0));
    light->SetIntensity(1.05f);
    light->SetShadows(engine::LightShadows::Soft);
    light->SetShadowStrength(0.45f);

    // Confetti over the board when a level clears.
    engine::ParticleSettings s;
    s.looping = false;
    s.playOnAwake = false;
    s.duration = 1.5f;
    s.startLifetime = {1.2f, 2.0f};
    s.startSpeed = {4.0f, 7.0f};
    s.startSize = {0.12f, 0.22f};
    s.startColor = engine::Color::Hex(0xFFD166);
    s.startColorAlt = engine::Color::Hex(0xEF476F);
    // With no steady rate all the confetti comes from the two bursts, 80 pieces at once and 60
    // after 0.3 s. The longest life is 2 s, so the last piece is gone by about 2.3 s.
    s.rateOverTime = 0;
    s.bursts = {engine::ParticleBurst{0.0f, 80, 1}, engine::ParticleBurst{0.3f, 60, 1}};
    s.gravityModifier = 0.7f;
    s.shapeAngle = 30;
    s.simulationSpace = engine::ParticleSimulationSpace::World;
    s.rotationSpeed = {-360.0f, 360.0f};
    engine::GameObject* fxObj = engine::GameObject::Create("ClearEffect", scene);
    fxObj->transform()->SetPosition({0, 0.5f, 0});
    // Turns the emitter's forward axis to point up, so the cone opens above the board.
    fxObj->transform()->SetEulerAngles({-90, 0, 0});
    auto* fx = fxObj->AddComponent<engine::ParticleSystem>();
    fx->SetSettings(s);
    // Without an InGameScene the effect stays in the scene but is handed to nobody.
    if (auto* flow = engine::FindObjectOfType<InGameScene>(true)) flow->SetClearEffect(fx);

    if (_hud) BuildInGameHud(*scene);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::SceneSetup)
