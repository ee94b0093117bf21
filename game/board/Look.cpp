#include "game/board/Look.h"

#include <map>
#include <tuple>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"

namespace hayfield::look {

namespace {
using Key = std::tuple<int, int, int, int, int>;
Key KeyOf(engine::Color c, int kind) {
    auto q = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a), kind};
}
std::map<Key, std::weak_ptr<engine::Material>>& Cache() {
    struct Slot {
        std::map<Key, std::weak_ptr<engine::Material>> c;
    };
    return engine::Runtime::Get().Service<Slot>().c;
}
std::shared_ptr<engine::Material> Cached(engine::Color c, int kind, const char* shader) {
    auto& slot = Cache()[KeyOf(c, kind)];
    if (auto m = slot.lock()) return m;
    auto m = std::make_shared<engine::Material>(std::string(shader));
    m->SetColor(c);
    slot = m;
    return m;
}
}  // namespace

std::shared_ptr<engine::Material> Lit(engine::Color c) { return Cached(c, 0, "Lit"); }
std::shared_ptr<engine::Material> Unlit(engine::Color c, bool transparent) {
    return transparent ? Cached(c, 2, "UnlitTransparent") : Cached(c, 1, "Unlit");
}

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

engine::ParticleSystem* Effect(engine::Transform* parent, const std::string& name, engine::Vector3 position,
                               const engine::ParticleSettings& settings, bool additive) {
    engine::GameObject* go = Child(parent, name, position);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings s = settings;
    s.playOnAwake = false;
    ps->SetSettings(s);
    (void)additive;
    return ps;
}

}  // namespace hayfield::look
