#pragma once
// Shader: GLSL ES 3.00 passes read from assets/Shaders/<name>.shader, plus global properties.
//
// File layout: [Shader] (tags: K=V ..., queue: N, keywords: A B ...), [Properties] (name = values |
// texture name), [Common] (GLSL shared by every stage), then per pass [Pass Name] (blend, cull,
// zwrite, ztest), [Vertex], [Fragment]. The engine prepends the version, precision and the hf_*
// built-ins.
//
// Keywords pick variants of a pass: each is a #define, set by a material (Material::EnableKeyword,
// for the keywords the shader lists; a keyword listed as KEYWORD(_Texture) is on exactly while the
// material's _Texture is a texture other than the white default) or by the renderer (HF_ALPHA_CLIP; HF_UNSHADOWED for a draw no
// shadow caster can reach, where hf_ShadowAt is 1 without a lookup). On a software renderer a branch
// skips no work, so a cheaper case needs a program of its own.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/gpu/Device.h"
#include "engine/gpu/Program.h"

namespace engine {

class Texture;

using gpu::BlendMode;
using gpu::CullMode;
using gpu::DepthTest;

namespace RenderQueue {
constexpr int BACKGROUND = 1000, GEOMETRY = 2000, ALPHA_TEST = 2450, TRANSPARENT = 3000, OVERLAY = 4000;
}

// One material or global property value.
struct ShaderValue {
    enum class Type { None, Float, Vector, Matrix, Texture } type = Type::None;
    Vector4 vector;
    Matrix4x4 matrix;
    std::shared_ptr<Texture> texture;
};

struct ShaderPass {
    std::string name;
    BlendMode blend = BlendMode::Off;
    CullMode cull = CullMode::Back;
    bool zWrite = true;
    DepthTest zTest = DepthTest::LessEqual;
    // "coverage: alpha": the fragment's alpha decides which samples it covers. On a target
    // without multisampling the pass is compiled with HF_ALPHA_CLIP defined (clip in the shader).
    bool alphaToCoverage = false;
    bool readsShadows = false;  // looks up the shadow map (so an unshadowed variant is worth having)
    std::string vertex, fragment;
    std::vector<int> samplers;  // sampler property ids in the order declared: each its own unit in every variant
};

class Shader {
public:
    // Loads once per name; nullptr and a logged error when missing or not compiling.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // From text (tests, generated shaders); nullptr and *error on a malformed file.
    static std::shared_ptr<Shader> FromSource(const std::string& name, const std::string& text, std::string* error = nullptr);

    const std::string& name() const { return _name; }
    int passCount() const { return static_cast<int>(_passes.size()); }
    const ShaderPass& pass(int i) const { return _passes.at(static_cast<size_t>(i)); }
    int FindPass(const std::string& name) const;
    int renderQueue() const { return _queue; }
    // Tag value ("" when absent), matched by RenderWithShader's replacement tag.
    std::string GetTag(const std::string& key) const;
    const std::map<int, ShaderValue>& defaults() const { return _defaults; }

    // Globals apply to every material that does not set the property itself.
    static void SetGlobalFloat(const std::string& name, float v);
    static void SetGlobalVector(const std::string& name, Vector4 v);
    static void SetGlobalColor(const std::string& name, Color c);
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t);
    static float GetGlobalFloat(const std::string& name);
    static Vector4 GetGlobalVector(const std::string& name);
    static Color GetGlobalColor(const std::string& name);
    // Stable id of a property name (faster than names in per-frame code).
    static int PropertyToID(const std::string& name);
    static const std::string& PropertyName(int id);
    static void SetGlobal(int id, const ShaderValue& v);
    static const ShaderValue* GetGlobal(int id);
    static void ClearGlobals();

    // GL program of a pass (the same for single and instanced draws), compiled on first use; 0 on failure.
    unsigned Program(int pass, uint32_t variant = 0);

    // Keywords a material may enable, in the order listed; bit i of a variant is keywords()[i].
    const std::vector<std::string>& keywords() const { return _keywords; }
    // The variant bit of a listed keyword, 0 for one the shader does not list.
    uint32_t KeywordBit(const std::string& keyword) const;
    // Per keyword, the texture property that sets it (-1: the material does).
    const std::vector<int>& keywordTextures() const { return _keywordTextures; }
    // Variant bits the renderer sets.
    static constexpr uint32_t ALPHA_CLIP = 1u << 30, UNSHADOWED = 1u << 31;
    static constexpr int MAX_KEYWORDS = 4;

    // Internal to the render module: a compiled pass and its uniforms.
    struct Uniform {
        int id;
        int location;
        gpu::UniformType type;
        int unit;  // texture unit for samplers, -1 otherwise
    };
    struct Compiled {
        gpu::Program program;
        bool failed = false;
        std::vector<Uniform> uniforms;
        std::shared_ptr<gpu::PendingLink> ahead;  // being linked on another thread
    };
    Compiled& GetCompiled(int pass, uint32_t variant = 0);
    // Every variant a draw of `pass` with `variant` may switch to at run time: the keywords a
    // material sets and HF_UNSHADOWED (where the pass reads shadows) each on and off; those a
    // texture sets and HF_ALPHA_CLIP as given.
    std::vector<uint32_t> Siblings(int pass, uint32_t variant) const;
    // The shader, pass and variant whose program is `program`, in this runtime's loaded shaders.
    struct Found {
        Shader* shader = nullptr;
        int pass = -1;
        uint32_t variant = 0;
    };
    static Found FindProgram(unsigned program);

private:
    std::string _name;
    std::map<std::string, std::string> _tags;
    int _queue = RenderQueue::GEOMETRY;
    std::map<int, ShaderValue> _defaults;
    std::vector<ShaderPass> _passes;
    std::vector<std::string> _keywords;
    std::vector<int> _keywordTextures;
    std::vector<std::unique_ptr<Compiled>> _compiled;  // [pass * VARIANTS + variant index]
    unsigned _generation = 0;
};

}  // namespace engine
