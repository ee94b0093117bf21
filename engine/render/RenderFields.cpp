/*
 * Connects render components to the JSON serializer: registries that make meshes and textures by
 * name, codecs that turn JSON into values and back, and property lists that registrar objects hand
 * over at static initialization. Readers report problems through the context and assign their
 * output only once the whole value is good, so a rejected value leaves the old one in place. While
 * a nested value is read, ctx.field is extended with its key or index and then restored, so a
 * message names the exact spot.
 */
#include "engine/render/RenderFields.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Generators.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SharedMaterials.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

using nlohmann::json;

namespace {

template <class Make>
std::map<std::string, Make>& Generators() {
    // One map for each Make type, which keeps mesh and texture generators apart. Being local to
    // the function, it is built on first use, so static initializers in other files can register
    // whatever order they run in.
    static std::map<std::string, Make> g;
    return g;
}

// Names come in the map's sorted order, so error messages list them the same way each time.
template <class Make>
std::vector<std::string> GeneratorNames() {
    std::vector<std::string> names;
    for (auto& [n, m] : Generators<Make>()) names.push_back(n);
    return names;
}

// Must stay in PrimitiveType order, because MeshGenerators::Create casts the index to the enum,
// and must match the names Mesh::Primitive gives its meshes.
const char* const PRIMITIVES[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

// Shader names are plain words: data never builds a path out of them.
bool IsShaderName(const std::string& s) {
    // One to 64 letters, digits or underscores: "Lit" passes, "../Lit" does not. The cast matters
    // because isalnum is undefined for negative char values.
    return !s.empty() && s.size() <= 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

// --- generators -------------------------------------------------------------------------------

void MeshGenerators::Register(const std::string& name, Make make) { Generators<Make>()[name] = std::move(make); }

// Built-in shapes are looked up first, so a generator registered under one of their names is not
// reached. They come back as the shared primitive, while a registered generator runs on each call.
std::shared_ptr<Mesh> MeshGenerators::Create(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(PRIMITIVES)); ++i)
        if (name == PRIMITIVES[i]) return Mesh::Primitive(static_cast<PrimitiveType>(i));
    auto it = Generators<Make>().find(name);
    if (it == Generators<Make>().end()) return nullptr;
    std::shared_ptr<Mesh> mesh = it->second();
    // The name is what MeshField::Write stores, so it has to be the one that finds the generator
    // again.
    if (mesh) mesh->name = name;
    return mesh;
}

std::vector<std::string> MeshGenerators::Names() {
    std::vector<std::string> names(std::begin(PRIMITIVES), std::end(PRIMITIVES));
    for (auto& n : GeneratorNames<Make>()) names.push_back(n);
    return names;
}

// Registering a name again replaces the earlier generator.
void TextureGenerators::Register(const std::string& name, Make make) { Generators<Make>()[name] = std::move(make); }

// An unknown name gives null; the tint is passed on to the generator.
std::shared_ptr<Texture2D> TextureGenerators::Create(const std::string& name, Color tint) {
    auto it = Generators<Make>().find(name);
    return it == Generators<Make>().end() ? nullptr : it->second(tint);
}

bool TextureGenerators::Exists(const std::string& name) { return Generators<Make>().count(name) > 0; }

std::vector<std::string> TextureGenerators::Names() { return GeneratorNames<Make>(); }

// Equal shader and colour requests share one material, so changing the returned one changes it for
// its other users.
std::shared_ptr<Material> SharedMaterials::Get(const std::string& shader, Color c) {
    // Colours are compared in steps of 1/255: 0.5 and 0.501 both become 128 and share a material,
    // which keeps the colour that was asked for first.
    auto q = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    auto& slot = Runtime::Get().Service<SharedMaterials>()._materials[{shader, q(c.r), q(c.g), q(c.b), q(c.a)}];
    // The cache holds weak references: a material goes when its last user lets go, and its slot is
    // then filled anew.
    if (auto m = slot.lock()) return m;
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    slot = m;
    return m;
}

// --- codecs -----------------------------------------------------------------------------------

bool MeshField::Read(const json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx) {
    // Null is a valid value and clears the mesh.
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a mesh name, got " + json_input::Brief(j));
    auto mesh = MeshGenerators::Create(j.get<std::string>());
    if (!mesh) {
        std::string names;
        for (auto& n : MeshGenerators::Names()) names += (names.empty() ? "" : ", ") + n;
        return ctx.Fail(fmt::format("no mesh named {} (one of: {})", json_input::Brief(j), names));
    }
    v = std::move(mesh);
    return true;
}

json MeshField::Write(const std::shared_ptr<Mesh>& v) {
    // Only the name is stored, not the geometry; a mesh without a name is written as null.
    return v && !v->name.empty() ? json(v->name) : json(nullptr);
}

namespace {
// Both fields are optional, so {} gives a white Lit material. The loop carries on after a bad
// field, so one read reports all the problems of the object.
bool ReadMaterial(const json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected {\"shader\": name, \"color\": color}, got " + json_input::Brief(j));
    std::string shader = "Lit";
    Color color = Color::white();
    bool ok = true;
    std::string field = ctx.field;
    for (auto& [k, value] : j.items()) {
        // Built from the saved base each time, so keys do not pile up: "materials[0].shader", then
        // "materials[0].color".
        ctx.field = field + "." + k;
        if (k == "shader") {
            if (!value.is_string() || !IsShaderName(value.get<std::string>()))
                ok = ctx.Fail("expected a shader name, got " + json_input::Brief(value));
            else if (Resources::FindFile("Shaders/" + value.get<std::string>(), {".shader"}).empty())
                ok = ctx.Fail("no shader named " + json_input::Brief(value));
            else
                shader = value.get<std::string>();
        } else if (k == "color") {
            // Read stands left of && so that it still runs, and reports, after an earlier field
            // has failed.
            ok = FieldCodec<Color>::Read(value, color, ctx) && ok;
        } else {
            ok = ctx.Fail("unknown field (shader or color)");
        }
    }
    ctx.field = field;
    if (!ok) return false;
    v = SharedMaterials::Get(shader, color);
    return true;
}
}  // namespace

bool MaterialsField::Read(const json& j, std::vector<std::shared_ptr<Material>>& v, ReadContext& ctx) {
    if (!j.is_array() || j.size() > 8) return ctx.Fail("expected a list of up to 8 materials, got " + json_input::Brief(j));
    // Filled on the side and moved into v only if each entry was read, so one bad material does
    // not leave a half-changed list.
    std::vector<std::shared_ptr<Material>> out(j.size());
    std::string field = ctx.field;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = fmt::format("{}[{}]", field, i);
        ok = ReadMaterial(j[i], out[i], ctx) && ok;
    }
    ctx.field = field;
    if (ok) v = std::move(out);
    return ok;
}

json MaterialsField::Write(const std::vector<std::shared_ptr<Material>>& v) {
    json a = json::array();
    for (auto& m : v)
        a.push_back(m ? json{{"shader", m->shader() ? m->shader()->name() : std::string()},
                             {"color", FieldCodec<Color>::Write(m->color())}}
                      : json(nullptr));
    return a;
}

bool SpriteField::Read(const json& j, std::shared_ptr<Sprite>& v, ReadContext& ctx) {
    // Null and strings go to the general sprite codec; only an object describes a generated
    // sprite.
    if (j.is_null() || j.is_string()) return FieldCodec<std::shared_ptr<Sprite>>::Read(j, v, ctx);
    if (!j.is_object()) return ctx.Fail("expected {\"generator\", \"tint\", \"size\"}, got " + json_input::Brief(j));
    std::string generator;
    Color tint = Color::white();
    float size = 0, ppu = 100;
    bool ok = true, hasSize = false;
    std::string field = ctx.field;
    for (auto& [k, value] : j.items()) {
        ctx.field = field + "." + k;
        if (k == "generator") {
            // Checked here so the message can list the registered names; Create below would just
            // return null.
            if (!value.is_string() || !TextureGenerators::Exists(value.get<std::string>())) {
                std::string names;
                for (auto& n : TextureGenerators::Names()) names += (names.empty() ? "" : ", ") + n;
                ok = ctx.Fail(fmt::format("no texture generator named {} (one of: {})", json_input::Brief(value), names));
            } else {
                generator = value.get<std::string>();
            }
        } else if (k == "tint") {
            ok = FieldCodec<Color>::Read(value, tint, ctx) && ok;
        } else if (k == "size" || k == "pixelsPerUnit") {
            float f = 0;
            if (!FieldCodec<float>::Read(value, f, ctx)) {
                ok = false;
            } else if (!(f > 0) || f > 100000) {
                // Written as !(f > 0) so that NaN is refused as well, which f <= 0 would let
                // through. It also keeps the division by size below from meeting zero.
                ok = ctx.Fail("expected a number above 0 and up to 100000, got " + json_input::Brief(value));
            } else if (k == "size") {
                size = f;
                hasSize = true;
            } else {
                ppu = f;
            }
        } else {
            ok = ctx.Fail("unknown field (generator, tint, size or pixelsPerUnit)");
        }
    }
    ctx.field = field;
    // Asked only if nothing failed so far; otherwise a misspelt generator would be reported twice.
    if (ok && generator.empty()) ok = ctx.Fail("a sprite needs a \"generator\"");
    if (!ok) return false;
    auto texture = TextureGenerators::Create(generator, tint);
    if (!texture) return ctx.Fail(fmt::format("texture generator '{}' made nothing", generator));
    // "size" is the sprite's width in world units.
    if (hasSize) ppu = static_cast<float>(texture->width()) / size;
    v = Sprite::Create(std::move(texture), ppu);
    return true;
}

json SpriteField::Write(const std::shared_ptr<Sprite>& v) {
    if (!v) return nullptr;
    // A sprite that has a resource path is written as that path, which Read takes as a string.
    if (!Resources::PathOf(v.get()).empty()) return Resources::PathOf(v.get());
    return {{"pixelsPerUnit", v->pixelsPerUnit}};
}

namespace {
// [[time, value], ...] with times in 0..1, for gradients and curves.
template <class V, class Key>
bool ReadKeys(const json& j, std::vector<Key>& out, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.empty() || j.size() > 64)
        return ctx.Fail(fmt::format("expected 1 to 64 keys [[time, {}], ...], got {}", what, json_input::Brief(j)));
    std::vector<Key> keys;
    std::string field = ctx.field;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = fmt::format("{}[{}]", field, i);
        const json& k = j[i];
        float t = 0;
        V value{};
        if (!k.is_array() || k.size() != 2) {
            ok = ctx.Fail(fmt::format("expected [time, {}], got {}", what, json_input::Brief(k)));
            // Goes on to the next key, so one read reports each bad key and not just the first.
            continue;
        }
        if (!FieldCodec<float>::Read(k[0], t, ctx) || !FieldCodec<V>::Read(k[1], value, ctx)) {
            ok = false;
            continue;
        }
        if (t < 0 || t > 1) {
            ok = ctx.Fail("a key's time is 0..1, got " + json_input::Brief(k[0]));
            continue;
        }
        keys.push_back({t, value});
    }
    ctx.field = field;
    // The old keys are replaced as a whole or not at all.
    if (ok) out = std::move(keys);
    return ok;
}
}  // namespace

bool FieldCodec<Gradient>::Read(const json& j, Gradient& v, ReadContext& ctx) {
    return ReadKeys<Color>(j, v.keys, ctx, "color");
}

json FieldCodec<Gradient>::Write(const Gradient& v) {
    json a = json::array();
    for (auto& k : v.keys) a.push_back({k.time, FieldCodec<Color>::Write(k.color)});
    return a;
}

bool FieldCodec<Curve>::Read(const json& j, Curve& v, ReadContext& ctx) { return ReadKeys<float>(j, v.keys, ctx, "value"); }

json FieldCodec<Curve>::Write(const Curve& v) {
    json a = json::array();
    for (auto& k : v.keys) a.push_back({k.time, k.value});
    return a;
}

// Takes a single number or a pair: 3 or [2, 5]. Equal ends are allowed, while [5, 2] is refused.
// RangeIn relies on this order.
bool FieldCodec<ParticleRange>::Read(const json& j, ParticleRange& v, ReadContext& ctx) {
    float f[2];
    if (j.is_number()) {
        if (!FieldCodec<float>::Read(j, f[0], ctx)) return false;
        v = ParticleRange(f[0]);
        return true;
    }
    if (!detail::ReadFloats(j, f, 2, ctx, "a number or [min, max]")) return false;
    if (f[1] < f[0]) return ctx.Fail("a range's max is below its min: " + json_input::Brief(j));
    v = ParticleRange(f[0], f[1]);
    return true;
}

bool FieldCodec<ParticleBurst>::Read(const json& j, ParticleBurst& v, ReadContext& ctx) {
    std::vector<std::string> problems;
    // Fields collects messages of its own, so it is given the file, object and field as a prefix,
    // with "-" for an empty object path.
    json_input::Fields f(j, fmt::format("{}: {}: {}", ctx.file, ctx.objectPath.empty() ? "-" : ctx.objectPath, ctx.field),
                         problems);
    ParticleBurst b;
    if (f.Object({"time", "count", "cycles", "interval"})) {
        f.Number("time", b.time, 0, 3600);
        f.Integer("count", b.count, 0, 10000);
        // The largest count times cycles, 10000 x 10000 = 100,000,000, still fits the int that
        // ExpectedAlive multiplies in.
        f.Integer("cycles", b.cycles, 1, 10000);
        f.Number("interval", b.interval, 0, 3600);
    }
    if (!problems.empty()) {
        // The error list is optional: without one the read still fails, only silently.
        if (ctx.errors)
            for (auto& p : problems) ctx.errors->push_back(p);
        return false;
    }
    v = b;
    return true;
}

json FieldCodec<ParticleBurst>::Write(const ParticleBurst& v) {
    return {{"time", v.time}, {"count", v.count}, {"cycles", v.cycles}, {"interval", v.interval}};
}

// --- components -------------------------------------------------------------------------------

namespace {

// Fields common to the renderer types, which are registered below with Renderer as their parent.
// Materials name their codec because they are stored as shader and color, not by a general codec
// for the list.
void ReflectRenderer(TypeBuilder<Renderer>& b) {
    b.PropertyAs<MaterialsField>("materials", &Renderer::materials, &Renderer::SetMaterials)
        .Property("shadowCastingMode", &Renderer::shadowCastingMode, &Renderer::SetShadowCastingMode)
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder);
}

void ReflectMeshFilter(TypeBuilder<MeshFilter>& b) { b.PropertyAs<MeshField>("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh); }

void ReflectSpriteRenderer(TypeBuilder<SpriteRenderer>& b) {
    b.PropertyAs<SpriteField>("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite)
        .Property("color", &SpriteRenderer::color, &SpriteRenderer::SetColor)
        .Property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::SetFlipX)
        .Property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::SetFlipY);
}

void ReflectTrailRenderer(TypeBuilder<TrailRenderer>& b) {
    b.Property("time", &TrailRenderer::time, &TrailRenderer::SetTime)
        .Property("widthMultiplier", &TrailRenderer::widthMultiplier, &TrailRenderer::SetWidthMultiplier)
        .Property("widthCurve", [](const TrailRenderer& t) { return const_cast<TrailRenderer&>(t).widthCurve(); },
                  &TrailRenderer::SetWidthCurve)
        .Property("colorGradient", [](const TrailRenderer& t) { return const_cast<TrailRenderer&>(t).colorGradient(); },
                  &TrailRenderer::SetColorGradient)
        .Property("minVertexDistance", &TrailRenderer::minVertexDistance, &TrailRenderer::SetMinVertexDistance)
        .Property("alignment", &TrailRenderer::alignment, &TrailRenderer::SetAlignment)
        .Property("emitting", &TrailRenderer::emitting, &TrailRenderer::SetEmitting);
}

// Numbers a system's settings may take from data: outside data never asks for a billion
// particles, or for times that overflow what the simulation counts in.
template <int LO, int HI>
struct FloatIn : PlainCodec {
    // The limits are template arguments because a property takes its codec as a type; each pair of
    // limits is thus a codec of its own.
    static std::string TypeName() { return "float"; }
    static bool Read(const json& j, float& v, ReadContext& ctx) {
        float f = 0;
        if (!FieldCodec<float>::Read(j, f, ctx)) return false;
        // Both limits are allowed values. The number is read into a local first, so v keeps its
        // old value when the check fails.
        if (f < LO || f > HI) return ctx.Fail(fmt::format("expected a number from {} to {}, got {}", LO, HI, json_input::Brief(j)));
        v = f;
        return true;
    }
    static json Write(float v) { return v; }
};
template <int LO, int HI>
struct IntIn : PlainCodec {
    static std::string TypeName() { return "int"; }
    static bool Read(const json& j, int& v, ReadContext& ctx) {
        int i = 0;
        if (!FieldCodec<int>::Read(j, i, ctx)) return false;
        // Same rule for whole numbers: with IntIn<0, 100000>, 100000 passes and 100001 is refused.
        if (i < LO || i > HI) return ctx.Fail(fmt::format("expected a whole number from {} to {}, got {}", LO, HI, json_input::Brief(j)));
        v = i;
        return true;
    }
    static json Write(int v) { return v; }
};
template <int LO, int HI>
struct RangeIn : PlainCodec {
    static std::string TypeName() { return "range"; }
    static bool Read(const json& j, ParticleRange& v, ReadContext& ctx) {
        ParticleRange r;
        if (!FieldCodec<ParticleRange>::Read(j, r, ctx)) return false;
        // Two tests are enough: the range codec has already refused a max below its min, so
        // neither end can lie outside.
        if (r.min < LO || r.max > HI) return ctx.Fail(fmt::format("expected numbers from {} to {}, got {}", LO, HI, json_input::Brief(j)));
        v = r;
        return true;
    }
    static json Write(const ParticleRange& v) { return FieldCodec<ParticleRange>::Write(v); }
};

using Seconds = FloatIn<0, 3600>;
using SecondsRange = RangeIn<0, 3600>;
using SpeedRange = RangeIn<-1000, 1000>;
using SizeRange = RangeIn<0, 1000>;
using DegreesRange = RangeIn<-100000, 100000>;
using Gravity = FloatIn<-100, 100>;
using Drag = FloatIn<0, 100>;
using ParticleCount = IntIn<0, 100000>;
using Rate = FloatIn<0, 100000>;
using Angle = FloatIn<0, 180>;
using Radius = FloatIn<0, 1000>;

// Each setting of a particle system is a field of its own, as the settings struct names it.
#define HF_PARTICLE_SETTING_AS(member, Codec)                                              \
    PropertyAs<Codec>(#member, [](const ParticleSystem& p) { return p.settings().member; }, \
                      [](ParticleSystem& p, const decltype(ParticleSettings::member)& v) { p.settings().member = v; })
// For members whose type already has a fitting codec. In both forms #member turns the member's
// name into the field name, so renaming a member in ParticleSettings also renames it in data.
#define HF_PARTICLE_SETTING(member) HF_PARTICLE_SETTING_AS(member, FieldCodec<decltype(ParticleSettings::member)>)

// The macros expand to a PropertyAs call without the leading dot, so they chain like ordinary
// builder calls. Settings given a codec such as Seconds or Rate are held to its limits; the others
// follow the codec of their own type.
void ReflectParticleSystem(TypeBuilder<ParticleSystem>& b) {
    b.HF_PARTICLE_SETTING_AS(duration, Seconds)
        .HF_PARTICLE_SETTING(looping)
        .HF_PARTICLE_SETTING(playOnAwake)
        .HF_PARTICLE_SETTING_AS(startDelay, Seconds)
        .HF_PARTICLE_SETTING_AS(startLifetime, SecondsRange)
        .HF_PARTICLE_SETTING_AS(startSpeed, SpeedRange)
        .HF_PARTICLE_SETTING_AS(startSize, SizeRange)
        .HF_PARTICLE_SETTING_AS(startRotation, DegreesRange)
        .HF_PARTICLE_SETTING_AS(rotationSpeed, DegreesRange)
        .HF_PARTICLE_SETTING(startColor)
        .HF_PARTICLE_SETTING(startColorAlt)
        .HF_PARTICLE_SETTING_AS(gravityModifier, Gravity)
        .HF_PARTICLE_SETTING_AS(drag, Drag)
        .HF_PARTICLE_SETTING(simulationSpace)
        .HF_PARTICLE_SETTING_AS(maxParticles, ParticleCount)
        .HF_PARTICLE_SETTING_AS(rateOverTime, Rate)
        .HF_PARTICLE_SETTING(bursts)
        .HF_PARTICLE_SETTING(shape)
        .HF_PARTICLE_SETTING_AS(shapeAngle, Angle)
        .HF_PARTICLE_SETTING_AS(shapeRadius, Radius)
        .HF_PARTICLE_SETTING(shapeBox)
        .HF_PARTICLE_SETTING(colorOverLifetime)
        .HF_PARTICLE_SETTING(sizeOverLifetime);
}
#undef HF_PARTICLE_SETTING
#undef HF_PARTICLE_SETTING_AS

// The bool exists only so that its initializer runs once at startup. It stands above the
// registrars because statics in one file are initialized from top to bottom, so the enum names are
// known before the components are registered. The strings are the spellings used in data.
const bool g_enums = [] {
    RegisterEnum<ShadowCastingMode>({{"Off", ShadowCastingMode::Off}, {"On", ShadowCastingMode::On}});
    RegisterEnum<TrailAlignment>({{"View", TrailAlignment::View}, {"Flat", TrailAlignment::Flat}});
    RegisterEnum<ParticleSimulationSpace>({{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
    RegisterEnum<ParticleShape>({{"Point", ParticleShape::Point},
                                 {"Sphere", ParticleShape::Sphere},
                                 {"Hemisphere", ParticleShape::Hemisphere},
                                 {"Cone", ParticleShape::Cone},
                                 {"Box", ParticleShape::Box}});
    return true;
}();

}  // namespace

}  // namespace engine

// Constructing these objects registers the types at startup. The second template argument is the
// parent type, void for Renderer and MeshFilter; Renderer comes first, ahead of the types that
// name it as parent.
static const ::engine::detail::ComponentRegistrar<engine::Renderer, void> hfRendererType{"engine::Renderer",
                                                                                          &engine::ReflectRenderer};
static const ::engine::detail::ComponentRegistrar<engine::MeshFilter, void> hfMeshFilterType{"engine::MeshFilter",
                                                                                              &engine::ReflectMeshFilter};
// No property list of its own: MeshRenderer adds no fields to those of Renderer.
static const ::engine::detail::ComponentRegistrar<engine::MeshRenderer, engine::Renderer> hfMeshRendererType{
    "engine::MeshRenderer"};
static const ::engine::detail::ComponentRegistrar<engine::SpriteRenderer, engine::Renderer> hfSpriteRendererType{
    "engine::SpriteRenderer", &engine::ReflectSpriteRenderer};
static const ::engine::detail::ComponentRegistrar<engine::TrailRenderer, engine::Renderer> hfTrailRendererType{
    "engine::TrailRenderer", &engine::ReflectTrailRenderer};
static const ::engine::detail::ComponentRegistrar<engine::ParticleSystem, engine::Renderer> hfParticleSystemType{
    "engine::ParticleSystem", &engine::ReflectParticleSystem};
