/*
 * Parses shader text into passes, links a GPU program for a pass and variant when it is first
 * asked for, and stores global property values by interned id. FromSource only parses; Find wraps
 * it with a file lookup and a cache by name. GetCompiled does the linking, either at once or
 * through the warm-up's linkAhead, and its slot layout must stay in step with FindProgram, which
 * maps a program back to its pass and variant. VariantStates builds on that to get from programs
 * already drawn with to their sibling variants.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture2D.h"
#include "detail/RenderContext.h"

namespace engine {

namespace {

// An id is the index of its name in `names`, so both members must grow together and entries must
// not be removed or reordered.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Interned property names: append-only and free of engine objects, so one table serves every
// runtime (ids are kept in function-local constants across the engine).
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}
// Indexed directly by property id, so it can have gaps for ids that were interned but not set as
// globals.
std::vector<ShaderValue>& Globals() { return detail::RenderContext::Get().globals; }

// Built-ins every stage sees; unused ones cost nothing after linking.
const char* PRELUDE = R"(precision highp float;
precision highp int;
precision highp sampler2DShadow;
uniform mat4 hf_MatrixV;
uniform mat4 hf_MatrixP;
uniform mat4 hf_MatrixVP;
uniform mat4 hf_MatrixInvVP;
uniform vec4 hf_CameraPosition;
uniform vec4 hf_Time;
uniform vec4 hf_ScreenParams;
uniform vec4 hf_LightDirection;
uniform vec4 hf_LightColor;
uniform vec4 hf_AmbientSky;
uniform vec4 hf_AmbientGround;
uniform mat4 hf_ShadowMatrix;
uniform vec4 hf_ShadowParams;
uniform sampler2DShadow hf_ShadowMap;
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
// Per instance; a single draw is an instanced draw of one, so each pass is one program.
layout(location = 8) in mat4 a_InstanceMatrix;
layout(location = 12) in vec4 a_InstanceData;
#define hf_ObjectToWorld a_InstanceMatrix
#define hf_InstanceData a_InstanceData
#endif
// Where a world point falls in the shadow map, for hf_ShadowAt in the fragment stage. The light's
// projection is orthographic, so this interpolates exactly across a triangle.
vec3 hf_ShadowCoord(vec3 worldPos, vec3 normal) {
    return (hf_ShadowMatrix * vec4(worldPos + normal * hf_ShadowParams.z, 1.0)).xyz;
}
#ifdef FRAGMENT
#ifdef HF_UNSHADOWED
// No caster reaches this draw.
float hf_ShadowAt(vec3 sc) { return 1.0; }
#else
// One hardware-filtered tap (the compare is bilinear): 0 in full shadow .. 1 lit.
float hf_ShadowAt(vec3 sc) {
    if (hf_ShadowParams.x <= 0.0 || sc.x <= 0.0 || sc.x >= 1.0 || sc.y <= 0.0 || sc.y >= 1.0 || sc.z >= 1.0) return 1.0;
    return mix(1.0, texture(hf_ShadowMap, vec3(sc.xy, sc.z - hf_ShadowParams.w)), hf_ShadowParams.x);
}
#endif
// The same for a fragment's own position; one bilinear compare is the cheapest soft edge there is.
float hf_Shadow(vec3 worldPos, vec3 normal) { return hf_ShadowAt(hf_ShadowCoord(worldPos, normal)); }
#endif
)";

// Variants per pass: the listed keywords' bits, then ALPHA_CLIP and UNSHADOWED.
constexpr size_t VARIANTS = size_t{1} << (Shader::MAX_KEYWORDS + 2);
// Masks the low bits, one per listed keyword. With four keywords this is 15, and VARIANTS is 64.
constexpr uint32_t KEYWORD_BITS = (1u << Shader::MAX_KEYWORDS) - 1;

// Packs a variant into a dense slot number, wherever the two flags sit in the variant itself. With
// 64 variants, ALPHA_CLIP adds 16 and UNSHADOWED adds 32, so keywords 0 and 2 with UNSHADOWED give
// 5 + 32 = 37.
size_t VariantIndex(uint32_t variant) {
    return (variant & KEYWORD_BITS) | ((variant & Shader::ALPHA_CLIP) ? VARIANTS / 4 : 0) | ((variant & Shader::UNSHADOWED) ? VARIANTS / 2 : 0);
}

// Sampler names in the order the text declares them ("uniform sampler2D[Shadow] name;").
void AddSamplers(const std::string& text, std::vector<int>& ids) {
    // This is a plain text search that ignores #ifdef, so samplers used by just some variants are
    // listed too. That is what lets all variants of a pass share one numbering.
    for (size_t at = text.find("uniform sampler2D"); at != std::string::npos; at = text.find("uniform sampler2D", at + 1)) {
        // The searched text is 17 characters long. Looking for the next blank from there also
        // steps over the "Shadow" of sampler2DShadow.
        size_t name = text.find_first_of(" \t", at + 17);
        if (name == std::string::npos) break;
        name = text.find_first_not_of(" \t", name);
        size_t end = text.find_first_of(" \t;[", name);
        if (name == std::string::npos || end == std::string::npos) break;
        const int id = Shader::PropertyToID(text.substr(name, end - name));
        // A sampler declared in both stages, as happens with the common text, takes a single
        // place.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
}

// Drops "\r" as well, so files with Windows line ends parse the same; a blank line gives an empty
// string.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// Interns the name: the first call for a name assigns the next free id and later calls return the
// same one. Even a lookup through the GetGlobal functions adds an unknown name to the table.
int Shader::PropertyToID(const std::string& name) {
    auto& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    int id = static_cast<int>(n.names.size());
    n.ids.emplace(name, id);
    n.names.push_back(name);
    return id;
}

// An id that was not handed out throws std::out_of_range. The reference points into a growing
// vector, so copy the string if new names may be interned while it is in use.
const std::string& Shader::PropertyName(int id) { return Names().names.at(static_cast<size_t>(id)); }

void Shader::SetGlobal(int id, const ShaderValue& v) {
    auto& g = Globals();
    // Growing can move the stored values, so a pointer to a global should not be kept across a
    // call that sets one.
    if (g.size() <= static_cast<size_t>(id)) g.resize(static_cast<size_t>(id) + 1);
    g[static_cast<size_t>(id)] = v;
}

const ShaderValue* Shader::GetGlobal(int id) { return detail::RenderContext::Get().Global(id); }

void Shader::ClearGlobals() { Globals().clear(); }

void Shader::SetGlobalFloat(const std::string& name, float v) {
    ShaderValue s;
    s.type = ShaderValue::Type::Float;
    s.vector = {v, 0, 0, 0};
    SetGlobal(PropertyToID(name), s);
}
void Shader::SetGlobalVector(const std::string& name, Vector4 v) {
    ShaderValue s;
    s.type = ShaderValue::Type::Vector;
    s.vector = v;
    SetGlobal(PropertyToID(name), s);
}
// Colours are stored as plain vectors, which is why GetGlobalColor can read them back through
// GetGlobalVector.
void Shader::SetGlobalColor(const std::string& name, Color c) { SetGlobalVector(name, {c.r, c.g, c.b, c.a}); }
void Shader::SetGlobalMatrix(const std::string& name, const Matrix4x4& m) {
    ShaderValue s;
    s.type = ShaderValue::Type::Matrix;
    s.matrix = m;
    SetGlobal(PropertyToID(name), s);
}
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
    ShaderValue s;
    s.type = ShaderValue::Type::Texture;
    s.texture = std::move(t);
    SetGlobal(PropertyToID(name), s);
}
float Shader::GetGlobalFloat(const std::string& name) {
    const ShaderValue* v = GetGlobal(PropertyToID(name));
    // A global that is not found reads as zero rather than being an error.
    return v ? v->vector.x : 0.0f;
}
Vector4 Shader::GetGlobalVector(const std::string& name) {
    const ShaderValue* v = GetGlobal(PropertyToID(name));
    return v ? v->vector : Vector4{};
}
Color Shader::GetGlobalColor(const std::string& name) {
    Vector4 v = GetGlobalVector(name);
    return {v.x, v.y, v.z, v.w};
}

// Only successes are cached. A missing or faulty file is opened again, and logged again, on each
// call. No program is linked here; that waits for GetCompiled.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& cache = detail::RenderContext::Get().shaders;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string root = Resources::assetRoot();
    std::string path = root + "/Shaders/" + name + ".shader";
    std::ifstream in(path);
    if (!in) {
        Log::Errorf("Shader \"{}\": {} not found", name, path);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto shader = FromSource(name, ss.str(), &error);
    if (!shader) {
        Log::Errorf("Shader \"{}\": {}: {}", name, path, error);
        return nullptr;
    }
    cache[name] = shader;
    detail::ShaderLoaded();
    return shader;
}

// Reads the text line by line as a small state machine, where a bracketed header picks the section
// that the following lines belong to. The first problem ends the parse with null and, if `error`
// is given, a message with the 1-based line number. Properties and keywords are interned along the
// way, so a failed parse can still leave new names in the table.
std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& msg, int line) {
        if (error) *error = fmt::format("line {}: {}", line, msg);
        return nullptr;
    };
    auto sh = std::shared_ptr<Shader>(new Shader());
    sh->_name = name;
    enum class Sec { None, Shader, Properties, Common, Pass, Vertex, Fragment } sec = Sec::None;
    std::string common;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, sourceLine = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = Trim(line);
        // This test runs in every section, so a GLSL line that both starts with '[' and ends with
        // ']' is taken for a header too.
        if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
            std::string head = t.substr(1, t.size() - 2);
            if (head == "Shader") sec = Sec::Shader;
            else if (head == "Properties") sec = Sec::Properties;
            else if (head == "Common") sec = Sec::Common;
            else if (head.rfind("Pass", 0) == 0) {
                // Opens a new pass, and later settings and stage text go to the last one. "[Pass
                // Shadow]" is named "Shadow", and "[Pass]" has an empty name.
                sec = Sec::Pass;
                sh->_passes.push_back({});
                sh->_passes.back().name = Trim(head.substr(4));
            } else if (head == "Vertex" || head == "Fragment") {
                if (sh->_passes.empty()) return fail("[" + head + "] outside a [Pass]", lineNo);
                sec = head == "Vertex" ? Sec::Vertex : Sec::Fragment;
                (sec == Sec::Vertex ? sh->_passes.back().vertex : sh->_passes.back().fragment) =
                    fmt::format("#line {}\n", lineNo + 1);
            } else return fail("unknown section [" + head + "]", lineNo);
            // Remembered for [Common], whose own #line is written only when its first line
            // arrives.
            sourceLine = lineNo;
            continue;
        }
        switch (sec) {
        case Sec::None:
            if (!t.empty() && t.rfind("//", 0) != 0) return fail("text before the first section", lineNo);
            break;
        case Sec::Shader:
        case Sec::Pass: {
            if (t.empty() || t.rfind("//", 0) == 0) break;
            size_t colon = t.find(':');
            if (colon == std::string::npos) return fail("expected key: value", lineNo);
            std::string key = Trim(t.substr(0, colon)), value = Trim(t.substr(colon + 1));
            if (sec == Sec::Shader) {
                if (key == "queue") {
                    static const std::map<std::string, int> named = {{"Background", RenderQueue::BACKGROUND},
                        {"Geometry", RenderQueue::GEOMETRY}, {"AlphaTest", RenderQueue::ALPHA_TEST},
                        {"Transparent", RenderQueue::TRANSPARENT}, {"Overlay", RenderQueue::OVERLAY}};
                    auto it = named.find(value);
                    // A value that is not one of the names is read as a number, so "2450" gives
                    // 2450.
                    sh->_queue = it != named.end() ? it->second : std::atoi(value.c_str());
                } else if (key == "tags") {
                    std::istringstream tv(value);
                    std::string kv;
                    while (tv >> kv) {
                        // Tags are separated by blanks and split at the first '=', so a value may
                        // hold further '=' but no spaces. A repeated key keeps the last value.
                        size_t eq = kv.find('=');
                        if (eq == std::string::npos) return fail("tag without '='", lineNo);
                        sh->_tags[kv.substr(0, eq)] = kv.substr(eq + 1);
                    }
                } else if (key == "keywords") {
                    std::istringstream kv(value);
                    std::string k;
                    while (kv >> k) {
                        // A keyword may name a texture property in brackets. "BUMP(_Bump)" has its
                        // bracket at 4 and is 11 long, so 5 characters from position 5 give
                        // "_Bump". Empty brackets are refused.
                        const size_t open = k.find('(');
                        int texture = -1;
                        if (open != std::string::npos) {
                            if (k.back() != ')' || open + 2 >= k.size()) return fail("bad keyword " + k, lineNo);
                            texture = PropertyToID(k.substr(open + 1, k.size() - open - 2));
                            k = k.substr(0, open);
                        }
                        // The position in this list is the keyword's bit in a variant. Both
                        // vectors get an entry each time, with -1 for a keyword not tied to a
                        // texture, because Siblings reads them by the same index.
                        sh->_keywords.push_back(k);
                        sh->_keywordTextures.push_back(texture);
                    }
                    // More keywords would spill out of the bits that VariantIndex sets aside for
                    // them.
                    if (sh->_keywords.size() > static_cast<size_t>(MAX_KEYWORDS)) return fail("more than 4 keywords", lineNo);
                } else return fail("unknown shader key " + key, lineNo);
            } else {
                ShaderPass& p = sh->_passes.back();
                if (key == "blend") {
                    static const std::map<std::string, BlendMode> m = {{"off", BlendMode::Off}, {"alpha", BlendMode::Alpha},
                        {"premultiplied", BlendMode::Premultiplied}, {"additive", BlendMode::Additive}, {"multiply", BlendMode::Multiply}};
                    if (!m.count(value)) return fail("unknown blend " + value, lineNo);
                    p.blend = m.at(value);
                } else if (key == "cull") {
                    static const std::map<std::string, CullMode> m = {{"back", CullMode::Back}, {"front", CullMode::Front}, {"off", CullMode::Off}};
                    if (!m.count(value)) return fail("unknown cull " + value, lineNo);
                    p.cull = m.at(value);
                } else if (key == "coverage") {
                    if (value != "alpha" && value != "off") return fail("unknown coverage " + value, lineNo);
                    p.alphaToCoverage = value == "alpha";
                } else if (key == "zwrite") {
                    p.zWrite = value == "on";
                } else if (key == "ztest") {
                    static const std::map<std::string, DepthTest> m = {{"lequal", DepthTest::LessEqual}, {"less", DepthTest::Less},
                        {"equal", DepthTest::Equal}, {"always", DepthTest::Always}};
                    if (!m.count(value)) return fail("unknown ztest " + value, lineNo);
                    p.zTest = m.at(value);
                } else return fail("unknown pass key " + key, lineNo);
            }
            break;
        }
        case Sec::Properties: {
            if (t.empty() || t.rfind("//", 0) == 0) break;
            size_t eq = t.find('=');
            if (eq == std::string::npos) return fail("expected name = value", lineNo);
            std::string key = Trim(t.substr(0, eq)), value = Trim(t.substr(eq + 1));
            ShaderValue v;
            if (value == "white" || value == "black") {
                v.type = ShaderValue::Type::Texture;
                v.texture = value == "white" ? Texture2D::whiteTexture() : Texture2D::blackTexture();
            } else {
                std::istringstream vs(value);
                float f[4] = {0, 0, 0, 0};
                int n = 0;
                while (n < 4 && vs >> f[n]) ++n;
                if (n == 0) return fail("bad value for " + key, lineNo);
                v.type = n == 1 ? ShaderValue::Type::Float : ShaderValue::Type::Vector;
                // One number makes a Float and two to four make a Vector. Missing parts are 0,
                // except that three numbers get w = 1: "1 0.5 0.25" becomes (1, 0.5, 0.25, 1), an
                // opaque colour.
                v.vector = {f[0], f[1], f[2], n == 1 ? 0 : f[3]};
                if (n == 3) v.vector.w = 1;
            }
            sh->_defaults[PropertyToID(key)] = v;
            break;
        }
        case Sec::Common:
            if (common.empty()) common = fmt::format("#line {}\n", sourceLine + 1);
            common += line + "\n";
            break;
        case Sec::Vertex: sh->_passes.back().vertex += line + "\n"; break;
        case Sec::Fragment: sh->_passes.back().fragment += line + "\n"; break;
        }
    }
    if (sh->_passes.empty()) return fail("no [Pass]", lineNo);
    for (auto& p : sh->_passes) {
        // Stage text is empty only if its header did not appear, since the header itself writes
        // the #line directive.
        if (p.vertex.empty() || p.fragment.empty()) return fail("pass \"" + p.name + "\" needs [Vertex] and [Fragment]", lineNo);
        // The common text goes in front of both stages, and each part brings its own #line, so
        // line numbers stay right after joining.
        p.vertex = common + p.vertex;
        p.fragment = common + p.fragment;
        // Must be tested before PRELUDE is joined on, because PRELUDE itself contains this name.
        // Any mention counts, including one in the common text.
        p.readsShadows = p.fragment.find("hf_Shadow") != std::string::npos;
        // The order of these calls fixes the texture units. PRELUDE comes first and declares one
        // sampler, so hf_ShadowMap has unit 0 in every pass and the shader's own samplers follow
        // from 1.
        AddSamplers(PRELUDE, p.samplers);
        AddSamplers(p.vertex, p.samplers);
        AddSamplers(p.fragment, p.samplers);
    }
    return sh;
}

int Shader::FindPass(const std::string& name) const {
    for (size_t i = 0; i < _passes.size(); ++i)
        if (_passes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Shader::GetTag(const std::string& key) const {
    auto it = _tags.find(key);
    return it == _tags.end() ? std::string() : it->second;
}

unsigned Shader::Program(int pass, uint32_t variant) { return GetCompiled(pass, variant).program.name(); }

// Returns 0 for a keyword the shader does not list, so OR-ing the result into a variant then
// changes nothing.
uint32_t Shader::KeywordBit(const std::string& keyword) const {
    for (size_t i = 0; i < _keywords.size(); ++i)
        if (_keywords[i] == keyword) return 1u << i;
    return 0;
}

// Returns the slot for a pass and variant, linking its program if needed. The program in it may
// not be live: there may be no device, linking may have failed, or it may still be under way.
// `pass` is not range-checked. The reference holds until the context generation changes, as that
// empties the table.
Shader::Compiled& Shader::GetCompiled(int pass, uint32_t variant) {
    if (_generation != gpu::generation()) {
        // Programs of a context that is gone: made again in this one.
        _compiled.clear();
        _generation = gpu::generation();
    }
    const ShaderPass& p = _passes[static_cast<size_t>(pass)];
    // Only variants that differ: keywords the shader lists, no shadow where it reads none.
    variant &= ((1u << _keywords.size()) - 1) | ALPHA_CLIP | (p.readsShadows ? UNSHADOWED : 0);
    // The table is sized for all passes at once, but a slot stays null until its variant is asked
    // for.
    if (_compiled.size() < _passes.size() * VARIANTS) _compiled.resize(_passes.size() * VARIANTS);
    auto& slot = _compiled[static_cast<size_t>(pass) * VARIANTS + VariantIndex(variant)];
    if (!slot) slot = std::make_unique<Compiled>();
    Compiled& c = *slot;
    // A failed variant is not tried again in this context, which keeps a broken shader from
    // relinking and logging on each draw.
    if (c.program.live() || c.failed || !gpu::active()) return c;
    std::string error;
    bool linked = false;
    if (c.ahead) {
        if (detail::RenderContext::Get().warmUp.linkAhead) return c;  // still looking ahead
        // Looking ahead is over, so the pending result is collected into this slot. From here on,
        // both routes share the error handling and the uniform setup below.
        linked = c.ahead->Take(c.program, error, detail::RenderContext::Get().warmUp.helpAhead);
        c.ahead.reset();
    } else {
        // GLSL wants #version before everything else, and the defines must precede PRELUDE because
        // its #ifdef blocks test VERTEX, FRAGMENT and HF_UNSHADOWED.
        std::string defs = "#version 300 es\n";
        for (size_t i = 0; i < _keywords.size(); ++i)
            if (variant & (1u << i)) defs += "#define " + _keywords[i] + " 1\n";
        if (variant & ALPHA_CLIP) defs += "#define HF_ALPHA_CLIP 1\n";
        if (variant & UNSHADOWED) defs += "#define HF_UNSHADOWED 1\n";
        std::string vs = defs + "#define VERTEX 1\n" + PRELUDE + p.vertex, fs = defs + "#define FRAGMENT 1\n" + PRELUDE + p.fragment;
        // The warm-up's first look at the frame: the program is linked on one of its threads
        // while this one goes on; the pass is not drawn this time.
        if (const auto& ahead = detail::RenderContext::Get().warmUp.linkAhead) {
            c.ahead = std::make_shared<gpu::PendingLink>(std::move(vs), std::move(fs), PlayerPrefs::DataDir());
            // The job holds its own shared pointer, so the link object outlives this slot if the
            // table is cleared while the job is waiting or running.
            ahead([link = c.ahead] { link->Run(); });
            return c;
        }
        linked = c.program.Link(vs, fs, PlayerPrefs::DataDir(), error);
    }
    if (!linked) {
        Log::Errorf("Shader \"{}\" pass {}: {}", _name, pass, error);
        c.failed = true;
        return c;
    }
    // A sampler keeps its unit in every variant (the order declared), so a variant that reads
    // fewer textures sees the others where they were bound for its siblings.
    c.program.Use();
    // Samplers that the text search did not list get units after the declared ones, so they cannot
    // take a unit that a sibling variant uses.
    int spare = static_cast<int>(p.samplers.size());
    for (const gpu::ActiveUniform& a : c.program.Uniforms()) {
        Uniform u{PropertyToID(a.name), a.location, a.type, -1};
        if (a.type == gpu::UniformType::Sampler2D || a.type == gpu::UniformType::Sampler2DShadow) {
            auto at = std::find(p.samplers.begin(), p.samplers.end(), u.id);
            // With samplers {hf_ShadowMap, _MainTex}, _MainTex gets unit 1 even in an unshadowed
            // variant where hf_ShadowMap is not active.
            u.unit = at != p.samplers.end() ? static_cast<int>(at - p.samplers.begin()) : spare++;
            // Sets a uniform of the current program, which is why Use() has to come before this
            // loop.
            gpu::Program::SetInt(a.location, u.unit);
        }
        c.uniforms.push_back(u);
    }
    return c;
}

// Lists the other variants that the same pass can switch to at draw time. ALPHA_CLIP is never
// switched, so it stays as given. With two free keywords and a pass that reads shadows there are
// three switchable bits, hence 8 - 1 = 7 siblings.
std::vector<uint32_t> Shader::Siblings(int pass, uint32_t variant) const {
    // A keyword a texture sets follows what the material was given when it was made.
    uint32_t switchable = 0;
    for (size_t i = 0; i < _keywords.size(); ++i)
        if (_keywordTextures[i] < 0) switchable |= 1u << i;
    if (_passes[static_cast<size_t>(pass)].readsShadows) switchable |= UNSHADOWED;
    std::vector<uint32_t> out;
    // Every subset of the switchable bits, with the rest of `variant` kept.
    for (uint32_t sub = switchable;; sub = (sub - 1) & switchable) {
        // Subtracting 1 and masking steps down through the subsets: for switchable = 5, `sub` runs
        // 5, 4, 1, 0.
        const uint32_t v = (variant & ~switchable) | sub;
        if (v != variant) out.push_back(v);
        // Zero is a subset too, so the test comes after it is handled; going on would wrap round
        // to the full set and never end.
        if (sub == 0) break;
    }
    return out;
}

// Searches only shaders in the Find cache, so a program of a shader made directly with FromSource
// is not found. The result then has no shader, which callers must check.
Shader::Found Shader::FindProgram(unsigned program) {
    if (program == 0) return {};
    for (auto& [name, shader] : detail::RenderContext::Get().shaders) {
        // Program names are reused between contexts, so a table from an older generation could
        // match by accident.
        if (!shader || shader->_generation != gpu::generation()) continue;
        for (size_t i = 0; i < shader->_compiled.size(); ++i) {
            const auto& c = shader->_compiled[i];
            if (!c || !c->program.live() || c->program.name() != program) continue;
            // Undoes the slot formula of GetCompiled. With 64 variants, slot 101 is pass 1 and
            // index 37, which is keywords 0 and 2 with UNSHADOWED.
            const size_t index = i % VARIANTS;
            uint32_t variant = static_cast<uint32_t>(index & KEYWORD_BITS);
            if (index & (VARIANTS / 4)) variant |= ALPHA_CLIP;
            if (index & (VARIANTS / 2)) variant |= UNSHADOWED;
            return {shader.get(), static_cast<int>(i / VARIANTS), variant};
        }
    }
    return {};
}

namespace detail {
// For each given draw state, returns copies that differ only in the program, one for each sibling
// variant not covered yet. Asking for a sibling's program links it if needed, so this call can be
// slow. States whose program FindProgram does not know add nothing.
std::vector<gpu::DrawState> VariantStates(const std::vector<gpu::DrawState>& states) {
    std::vector<gpu::DrawState> out;
    auto known = [&](unsigned program) {
        auto same = [program](const gpu::DrawState& s) { return s.program == program; };
        // Checks the input as well as the output, so states that share a shader do not yield the
        // same program twice.
        return std::any_of(states.begin(), states.end(), same) || std::any_of(out.begin(), out.end(), same);
    };
    for (const gpu::DrawState& s : states) {
        const Shader::Found f = Shader::FindProgram(s.program);
        if (!f.shader) continue;
        for (uint32_t v : f.shader->Siblings(f.pass, f.variant)) {
            const unsigned program = f.shader->Program(f.pass, v);
            // A program of 0 means there is nothing to draw with for this variant, so it is left
            // out.
            if (program == 0 || known(program)) continue;
            out.push_back(s);
            out.back().program = program;
        }
    }
    return out;
}
}  // namespace detail

}  // namespace engine
