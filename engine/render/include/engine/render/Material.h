#pragma once
// Material: a shader with property values (colours, floats, vectors, textures) and a queue.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // By shader name (Shader::Find); an unknown name leaves the material without a shader.
    explicit Material(const std::string& shaderName);
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::shared_ptr<Shader>& shader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> s) { _shader = std::move(s); }
    int passCount() const { return _shader ? _shader->passCount() : 0; }

    // "_Color" and "_MainTex", the names every built-in shader reads.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void SetFloat(const std::string& name, float v);
    void SetVector(const std::string& name, Vector4 v);
    void SetColor(const std::string& name, Color c);
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
    float GetFloat(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const;
    void Set(int id, const ShaderValue& v);
    const ShaderValue* Get(int id) const;  // own value, else the shader's default

    // -1 (default) takes the shader's queue.
    int renderQueue() const { return _queue >= 0 ? _queue : (_shader ? _shader->renderQueue() : RenderQueue::GEOMETRY); }
    void SetRenderQueue(int q) { _queue = q; }

    // Keywords (those its shader lists) pick the shader's variant for this material's draws.
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;
    // The enabled keywords as the shader's variant bits.
    uint32_t keywordBits() const;

    // Makes one pass of this material current for Graphics::DrawMeshNow; false if it cannot draw.
    bool SetPass(int pass);

private:
    std::shared_ptr<Shader> _shader;
    std::vector<std::pair<int, ShaderValue>> _props;
    int _queue = -1;
    std::vector<std::string> _keywords;
    mutable uint32_t _keywordBits = 0;
    mutable const Shader* _bitsFor = nullptr;  // the shader _keywordBits were worked out for
};

}  // namespace engine
