/*
 * Holds a shader, the property values set on this material and its enabled keywords, and hands
 * them to the pipeline when a pass is bound. The named setters and getters turn a name into an id
 * and go through Set and Get; Get falls back to the shader's defaults for an id that was not set
 * here. Keyword bits are cached: _bitsFor names the shader they were worked out for, and setting
 * it to null makes keywordBits work them out again.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "detail/RenderPipeline.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {}
Material::Material(const std::string& shaderName) : _shader(Shader::Find(shaderName)) {}

void Material::Set(int id, const ShaderValue& v) {
    // A texture may switch a keyword (see Shader's keywords): the bits are worked out again only
    // when one comes, goes or changes, not when a draw sets the same one each frame.
    const auto textural = [](const ShaderValue& x) { return x.type == ShaderValue::Type::Texture || x.type == ShaderValue::Type::None; };
    // An id has at most one entry: a match is overwritten in place, and only an unknown id is
    // appended below.
    for (auto& p : _props)
        if (p.first == id) {
            if ((textural(p.second) || textural(v)) && (p.second.type != v.type || p.second.texture != v.texture)) _bitsFor = nullptr;
            p.second = v;
            return;
        }
    if (textural(v)) _bitsFor = nullptr;
    _props.emplace_back(id, v);
}

// The result points into the material's or the shader's own storage, so use it before the next
// Set. An own value wins over the shader's default; null means neither has the id.
const ShaderValue* Material::Get(int id) const {
    for (auto& p : _props)
        if (p.first == id) return &p.second;
    if (_shader) {
        auto it = _shader->defaults().find(id);
        if (it != _shader->defaults().end()) return &it->second;
    }
    return nullptr;
}

void Material::SetFloat(const std::string& name, float v) {
    ShaderValue s;
    s.type = ShaderValue::Type::Float;
    s.vector = {v, 0, 0, 0};
    Set(Shader::PropertyToID(name), s);
}
void Material::SetVector(const std::string& name, Vector4 v) {
    ShaderValue s;
    s.type = ShaderValue::Type::Vector;
    s.vector = v;
    Set(Shader::PropertyToID(name), s);
}
void Material::SetColor(const std::string& name, Color c) { SetVector(name, {c.r, c.g, c.b, c.a}); }
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    ShaderValue s;
    s.type = ShaderValue::Type::Texture;
    s.texture = std::move(t);
    Set(Shader::PropertyToID(name), s);
}
float Material::GetFloat(const std::string& name) const {
    const ShaderValue* v = Get(Shader::PropertyToID(name));
    return v ? v->vector.x : 0.0f;
}
Vector4 Material::GetVector(const std::string& name) const {
    const ShaderValue* v = Get(Shader::PropertyToID(name));
    return v ? v->vector : Vector4{};
}
Color Material::GetColor(const std::string& name) const {
    const ShaderValue* v = Get(Shader::PropertyToID(name));
    // An unknown colour reads as white, while an unknown float or vector reads as zero.
    if (!v) return Color::white();
    return {v->vector.x, v->vector.y, v->vector.z, v->vector.w};
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    const ShaderValue* v = Get(Shader::PropertyToID(name));
    return v ? v->texture : nullptr;
}
bool Material::HasProperty(const std::string& name) const { return Get(Shader::PropertyToID(name)) != nullptr; }

void Material::EnableKeyword(const std::string& keyword) {
    if (IsKeywordEnabled(keyword)) return;
    _keywords.push_back(keyword);
    _bitsFor = nullptr;
}

void Material::DisableKeyword(const std::string& keyword) {
    auto it = std::find(_keywords.begin(), _keywords.end(), keyword);
    if (it == _keywords.end()) return;
    _keywords.erase(it);
    _bitsFor = nullptr;
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

uint32_t Material::keywordBits() const {
    // Without a shader both pointers can be null and look current, so the second test forces the
    // bits back to 0.
    if (_bitsFor != _shader.get() || !_shader) {
        _keywordBits = 0;
        if (_shader) {
            for (const auto& k : _keywords) _keywordBits |= _shader->KeywordBit(k);
            const auto& textures = _shader->keywordTextures();
            for (size_t i = 0; i < textures.size(); ++i) {
                if (textures[i] < 0) continue;
                const ShaderValue* v = Get(textures[i]);
                // The shared white texture counts as no texture, so a slot left on it does not
                // switch its keyword on.
                const bool textured = v && v->texture && v->texture != Texture2D::whiteTexture();
                // Entry i drives bit i: i = 2 sets or clears 4. This runs after the named
                // keywords, so for a bit tied to a texture the texture decides, even if
                // EnableKeyword asked for it.
                _keywordBits = textured ? (_keywordBits | (1u << i)) : (_keywordBits & ~(1u << i));
            }
        }
        _bitsFor = _shader.get();
    }
    return _keywordBits;
}

bool Material::SetPass(int pass) {
    if (!_shader || pass < 0 || pass >= _shader->passCount()) return false;
    return detail::BindPass(*_shader, this, pass);
}

}  // namespace engine
