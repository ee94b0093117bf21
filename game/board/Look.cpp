/*
 * Builds scene objects in code from a name, a parent and a local position, adding a primitive mesh
 * in a lit colour where one is asked for.
 */
#include "game/board/Look.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SharedMaterials.h"

namespace hayfield::look {

// The material comes from a shared store, so code that recolours a single object clones it first,
// as MoverFlash does.
std::shared_ptr<engine::Material> Lit(engine::Color c) { return engine::SharedMaterials::Get("Lit", c); }
std::shared_ptr<engine::Material> Unlit(engine::Color c, bool transparent) {
    return engine::SharedMaterials::Get(transparent ? "UnlitTransparent" : "Unlit", c);
}

// With no parent, a null scene is passed on. The position is set after parenting because it is
// local to the parent.
engine::GameObject* Child(engine::Transform* parent, const std::string& name, engine::Vector3 position) {
    engine::GameObject* go = engine::GameObject::Create(name, parent ? parent->gameObject()->scene() : nullptr);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(position);
    return go;
}

engine::GameObject* Part(engine::Transform* parent, const std::string& name, engine::PrimitiveType shape,
                         engine::Vector3 position, engine::Vector3 scale, engine::Color color, engine::Vector3 euler) {
    engine::GameObject* go = Child(parent, name, position);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    engine::MeshRenderer::Attach(go, engine::Mesh::Primitive(shape), Lit(color));
    return go;
}

}  // namespace hayfield::look
