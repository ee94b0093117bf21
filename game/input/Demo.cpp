/*
 * A press of button 0 puts a cube under the pointer, in front of the main camera, and a one-second
 * timer destroys it. Input is read through NelInput, so an injected strategy drives it just as the
 * engine's mouse does.
 */
#include "game/input/Demo.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/input/NelInput.h"
#include "libs/rx/Observables.h"

namespace hayfield {

void Demo::Update() {
    if (!NelInput::GetMouseButtonDown(0)) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 p = NelInput::mousePosition();
    // The default strategy's positions have z 0; the 10 added here is the depth in front of the
    // camera.
    p.z += 10;
    engine::GameObject* cube = engine::GameObject::Create("DemoCube", gameObject()->scene());
    cube->transform()->SetPosition(cam->ScreenToWorldPoint(p));
    // Turned a little so it reads as a cube, not a square.
    cube->transform()->SetRotation(cam->transform()->rotation() * engine::Quaternion::Euler({25, 45, 0}));
    if (!_material) {
        _material = std::make_shared<engine::Material>(std::string("Lit"));
        _material->SetColor(engine::Color::Hex(0xF4A259));
    }
    engine::MeshRenderer::Attach(cube, engine::Mesh::Primitive(engine::PrimitiveType::Cube), _material);
    // The timer holds a Ref because the cube may already be gone when it fires; get() is then
    // null.
    engine::Ref<engine::GameObject> ref(cube);
    rx::Timer(1.0f)
        .Subscribe([ref](const long&) {
            if (engine::GameObject* go = ref.get()) engine::Object::Destroy(go);
        })
        .AddTo(cube);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::Demo)
