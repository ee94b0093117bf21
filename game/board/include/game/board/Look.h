#pragma once
// Small helpers the templates use to build their looks from primitives.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/math/Color.h"
#include "engine/render/Mesh.h"

namespace engine {
class Material;
class ParticleSystem;
struct ParticleSettings;
}  // namespace engine

namespace hayfield::look {

// A lit material of that colour, shared by every part that asks for the same colour.
std::shared_ptr<engine::Material> Lit(engine::Color c);
std::shared_ptr<engine::Material> Unlit(engine::Color c, bool transparent = false);
// A child object showing a primitive: local position, Euler angles and scale.
engine::GameObject* Part(engine::Transform* parent, const std::string& name, engine::PrimitiveType shape,
                         engine::Vector3 position, engine::Vector3 scale, engine::Color color,
                         engine::Vector3 euler = {0, 0, 0});
engine::GameObject* Child(engine::Transform* parent, const std::string& name, engine::Vector3 position = {});
// A particle effect child, not playing until asked.
engine::ParticleSystem* Effect(engine::Transform* parent, const std::string& name, engine::Vector3 position,
                               const engine::ParticleSettings& settings, bool additive = false);

}  // namespace hayfield::look
