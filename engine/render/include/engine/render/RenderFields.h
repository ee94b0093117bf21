#pragma once
// How the renderer's values read from scene and template data: meshes by generator name,
// materials as {"shader", "color"}, sprites drawn by a texture generator, gradients, curves and
// particle settings. The renderer's components register their fields with these.
#include <memory>

#include "engine/core/serialize/FieldCodec.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

class Material;
class Mesh;
struct Sprite;

// Codecs for renderer fields that data spells its own way (use with TypeBuilder::PropertyAs).
// "Cube" or a registered mesh generator's name; null for none.
struct MeshField : PlainCodec {
    static std::string TypeName() { return "mesh"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Mesh>& v);
};

// [{"shader": "Lit", "color": "#RRGGBB"}, ...]: one shared material per shader and colour.
struct MaterialsField : PlainCodec {
    static std::string TypeName() { return "list<material>"; }
    static bool Read(const nlohmann::json& j, std::vector<std::shared_ptr<Material>>& v, ReadContext& ctx);
    static nlohmann::json Write(const std::vector<std::shared_ptr<Material>>& v);
};

// A sprite asset's path ("Sprites/leaf"), or one a texture generator draws:
// {"generator": "Name", "tint": color, "size": world width | "pixelsPerUnit": n}.
struct SpriteField : PlainCodec {
    static std::string TypeName() { return "sprite"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<Sprite>& v, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Sprite>& v);
};

// [[time, color], ...]
template <>
struct FieldCodec<Gradient> : PlainCodec {
    static std::string TypeName() { return "gradient"; }
    static bool Read(const nlohmann::json& j, Gradient& v, ReadContext& ctx);
    static nlohmann::json Write(const Gradient& v);
};

// [[time, value], ...]
template <>
struct FieldCodec<Curve> : PlainCodec {
    static std::string TypeName() { return "curve"; }
    static bool Read(const nlohmann::json& j, Curve& v, ReadContext& ctx);
    static nlohmann::json Write(const Curve& v);
};

// A number, or [min, max].
template <>
struct FieldCodec<ParticleRange> : PlainCodec {
    static std::string TypeName() { return "range"; }
    static bool Read(const nlohmann::json& j, ParticleRange& v, ReadContext& ctx);
    static nlohmann::json Write(const ParticleRange& v) { return {v.min, v.max}; }
};

// {"time", "count", "cycles", "interval"}
template <>
struct FieldCodec<ParticleBurst> : PlainCodec {
    static std::string TypeName() { return "burst"; }
    static bool Read(const nlohmann::json& j, ParticleBurst& v, ReadContext& ctx);
    static nlohmann::json Write(const ParticleBurst& v);
};

}  // namespace engine
