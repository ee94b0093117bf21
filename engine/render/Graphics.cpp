#include "engine/render/Graphics.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/GL.h"
#include "detail/GraphicsState.h"
#include "detail/RenderPipeline.h"

namespace engine {

namespace {
bool g_active = false;
unsigned g_generation = 1;
unsigned g_screenFbo = 0;
int g_drawCalls = 0;

struct Bound {
    Shader* shader = nullptr;
    Shader::Compiled* compiled = nullptr;
    int vpLoc = -1, vLoc = -1, pLoc = -1;
};
Bound g_bound;
unsigned g_instanceVbo = 0, g_instanceGen = 0, g_depthDummy = 0, g_depthDummyGen = 0;
size_t g_instanceBytes = 0;
std::vector<float> g_instanceScratch;

void SetBlend(BlendMode b) {
    if (b == BlendMode::Off) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (b) {
    case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
    case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    case BlendMode::Off: break;
    }
}

unsigned DepthDummy() {
    if (g_depthDummy && g_depthDummyGen == g_generation) return g_depthDummy;
    glGenTextures(1, &g_depthDummy);
    g_depthDummyGen = g_generation;
    glBindTexture(GL_TEXTURE_2D, g_depthDummy);
    float one = 1.0f;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    return g_depthDummy;
}

void ApplyValue(const Shader::Uniform& u, const ShaderValue* v) {
    static const ShaderValue zero;
    if (!v) v = &zero;
    const Vector4& x = v->vector;
    switch (u.type) {
    case GL_FLOAT: glUniform1f(u.location, x.x); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, x.x, x.y); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, x.x, x.y, x.z); break;
    case GL_FLOAT_VEC4: glUniform4f(u.location, x.x, x.y, x.z, x.w); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, 1, GL_FALSE, v->type == ShaderValue::Type::Matrix ? v->matrix.m : Matrix4x4::identity().m); break;
    case GL_INT: glUniform1i(u.location, static_cast<int>(x.x)); break;
    case GL_SAMPLER_2D: {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        unsigned tex = v->texture ? v->texture->nativeTexture() : 0;
        if (!tex) Texture2D::whiteTexture()->nativeTexture();
        break;
    }
    case GL_SAMPLER_2D_SHADOW: {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        unsigned tex = v->texture ? v->texture->nativeTexture() : 0;
        if (!tex) glBindTexture(GL_TEXTURE_2D, DepthDummy());
        break;
    }
    default: break;
    }
}
}  // namespace

Color PixelImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Graphics::AttachContext(unsigned framebuffer, int width, int height) {
    ++g_generation;
    g_active = true;
    g_bound = {};
    SetScreenFramebuffer(framebuffer, width, height);
}

void Graphics::SetScreenFramebuffer(unsigned framebuffer, int width, int height) {
    g_screenFbo = framebuffer;
    Screen::SetSize(width, height);
    if (g_active) RenderTexture::SetActive(nullptr);
}

void Graphics::DetachContext() {
    ++g_generation;
    g_active = false;
    g_bound = {};
    g_instanceVbo = 0;
    g_instanceBytes = 0;
}

void Graphics::SetScreenReadback(std::function<unsigned()> resolve) {
    detail::GetGraphicsState().screenResolver = std::move(resolve);
}

bool Graphics::active() { return g_active; }
unsigned Graphics::contextGeneration() { return g_active ? g_generation : 0; }
unsigned Graphics::screenFramebuffer() { return g_screenFbo; }

void Graphics::Blit(Texture* source, RenderTexture* dest) {
    static std::shared_ptr<Material> copy;
    if (!copy) {
        auto shader = Shader::Find("Blit");
        if (!shader) return;
        copy = std::make_shared<Material>(shader);
    }
    Blit(source, dest, copy.get(), 0);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    RenderTexture::SetActive(dest);
    if (!g_active || !material || !material->shader()) return;
    // The material sees the source as _MainTex for this blit only.
    static const int MAIN_TEX = Shader::PropertyToID("_MainTex");
    const ShaderValue* prev = material->Get(MAIN_TEX);
    ShaderValue saved = prev ? *prev : ShaderValue{};
    if (source) {
        ShaderValue v;
        v.type = ShaderValue::Type::Texture;
        v.texture = std::shared_ptr<Texture>(std::shared_ptr<Texture>(), source);
        material->Set(MAIN_TEX, v);
    }
    auto& st = detail::GetGraphicsState();
    Matrix4x4 view = st.view, proj = st.projection;
    SetViewProjection(Matrix4x4::identity(), Matrix4x4::identity());
    Shader& shader = *material->shader();
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? shader.passCount() - 1 : pass;
    for (int p = first; p <= last && p < shader.passCount(); ++p) {
        if (!detail::BindPass(shader, material, p, false)) continue;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        detail::DrawBound(detail::FullScreenTriangle(), Matrix4x4::identity(), nullptr, nullptr, 1);
    }
    SetViewProjection(view, proj);
    if (source) material->Set(MAIN_TEX, saved);
}

void Graphics::Clear(bool clearDepth, bool clearColor, Color c, float depth) {
    if (!g_active) return;
    GLbitfield bits = 0;
    if (clearColor) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

void Graphics::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
    auto& st = detail::GetGraphicsState();
    st.view = view;
    st.projection = projection;
    Matrix4x4 vp = projection * view;
    static const int V = Shader::PropertyToID("hf_MatrixV"), P = Shader::PropertyToID("hf_MatrixP"),
                     VP = Shader::PropertyToID("hf_MatrixVP"), IVP = Shader::PropertyToID("hf_MatrixInvVP");
    ShaderValue m;
    m.type = ShaderValue::Type::Matrix;
    m.matrix = view;
    Shader::SetGlobal(V, m);
    m.matrix = projection;
    Shader::SetGlobal(P, m);
    m.matrix = vp;
    Shader::SetGlobal(VP, m);
    m.matrix = vp.inverse();
    Shader::SetGlobal(IVP, m);
    // A pass bound before the change still draws in the new view.
    if (g_active && g_bound.compiled) {
        if (g_bound.vLoc >= 0) glUniformMatrix4fv(g_bound.vLoc, 1, GL_FALSE, view.m);
        if (g_bound.pLoc >= 0) glUniformMatrix4fv(g_bound.pLoc, 1, GL_FALSE, projection.m);
        if (g_bound.vpLoc >= 0) glUniformMatrix4fv(g_bound.vpLoc, 1, GL_FALSE, vp.m);
    }
}

void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix) {
    if (!g_active || !g_bound.compiled) return;
    detail::DrawBound(mesh, matrix, nullptr, nullptr, 1);
}

void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, Material& material, int pass) {
    if (!g_active || !material.shader()) return;
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? material.passCount() - 1 : pass;
    for (int p = first; p <= last; ++p)
        if (material.SetPass(p)) detail::DrawBound(mesh, matrix, nullptr, nullptr, 1);
}

void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer) {
    if (!mesh || !material) return;
    auto& st = detail::GetGraphicsState();
    st.queued.push_back({mesh, material, matrix, layer, 0, 0, false});
}

void Graphics::DrawMeshInstanced(Mesh* mesh, Material* material, const Matrix4x4* matrices, int count, int layer, const float* data4,
                                 bool castShadows) {
    if (!mesh || !material || count <= 0) return;
    auto& st = detail::GetGraphicsState();
    size_t offset = st.queuedMatrices.size();
    st.queuedMatrices.insert(st.queuedMatrices.end(), matrices, matrices + count);
    if (data4) st.queuedData.insert(st.queuedData.end(), data4, data4 + static_cast<size_t>(count) * 4);
    else st.queuedData.insert(st.queuedData.end(), static_cast<size_t>(count) * 4, 0.0f);
    st.queued.push_back({mesh, material, Matrix4x4::identity(), layer, offset, count, true, castShadows});
}

PixelImage Graphics::ReadPixels() { return ReadPixels(RenderTexture::active()); }

PixelImage Graphics::ReadPixels(RenderTexture* rt) {
    PixelImage img;
    ReadPixels(rt, img);
    return img;
}

void Graphics::ReadPixels(RenderTexture* rt, PixelImage& img) {
    if (!g_active) {
        img = {};
        return;
    }
    img.width = rt ? rt->width() : Screen::width();
    img.height = rt ? rt->height() : Screen::height();
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    auto& st = detail::GetGraphicsState();
    unsigned fbo = rt ? rt->framebuffer() : (st.screenResolver ? st.screenResolver() : g_screenFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
}

int Graphics::drawCalls() { return g_drawCalls; }
void Graphics::BeginFrameStats() { g_drawCalls = 0; }

namespace detail {

GraphicsState& GetGraphicsState() {
    static GraphicsState s;
    return s;
}

bool BindPass(Shader& shader, Material* material, int pass, bool instanced) {
    if (!g_active || pass < 0 || pass >= shader.passCount()) return false;
    const ShaderPass& p = shader.pass(pass);
    GLint samples = 0;
    if (p.alphaToCoverage) glGetIntegerv(GL_SAMPLES, &samples);
    bool coverage = p.alphaToCoverage && samples > 1;
    Shader::Compiled& c = shader.GetCompiled(pass, instanced, p.alphaToCoverage && !coverage);
    if (!c.program) return false;
    glUseProgram(c.program);
    if (coverage) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    SetBlend(p.blend);
    if (p.cull == CullMode::Off) glDisable(GL_CULL_FACE);
    else {
        glEnable(GL_CULL_FACE);
        glCullFace(p.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    glFrontFace(GL_CW);
    glDepthMask(p.zWrite ? GL_TRUE : GL_FALSE);
    if (p.zTest == DepthTest::Always && !p.zWrite) glDisable(GL_DEPTH_TEST);
    else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(p.zTest == DepthTest::Less ? GL_LESS : p.zTest == DepthTest::Equal ? GL_EQUAL
                  : p.zTest == DepthTest::Always ? GL_ALWAYS : GL_LEQUAL);
    }
    g_bound = {&shader, &c, -1, -1, -1};
    static const int V = Shader::PropertyToID("hf_MatrixV"), P = Shader::PropertyToID("hf_MatrixP"),
                     VP = Shader::PropertyToID("hf_MatrixVP");
    for (const auto& u : c.uniforms) {
        if (u.id == VP) g_bound.vpLoc = u.location;
        else if (u.id == V) g_bound.vLoc = u.location;
        else if (u.id == P) g_bound.pLoc = u.location;
        // Own value (or the material's shader's default), this shader's default, then the global.
        const ShaderValue* v = material ? material->Get(u.id) : nullptr;
        if (!v) {
            auto it = shader.defaults().find(u.id);
            if (it != shader.defaults().end()) v = &it->second;
        }
        if (!v) v = Shader::GetGlobal(u.id);
        ApplyValue(u, v);
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void DrawBound(Mesh& mesh, const Matrix4x4& matrix, const Matrix4x4* instances, const float* data, int count) {
    if (!g_active || !g_bound.compiled || mesh.indices.empty()) return;
    Shader::Compiled& c = *g_bound.compiled;
    mesh.Bind();
    GLsizei n = static_cast<GLsizei>(mesh.indices.size());
    if (!instances) {
        if (c.objectToWorld >= 0) glUniformMatrix4fv(c.objectToWorld, 1, GL_FALSE, matrix.m);
        if (c.instanceData >= 0) {
            if (data) glUniform4f(c.instanceData, data[0], data[1], data[2], data[3]);
            else glUniform4f(c.instanceData, 0, 0, 0, 0);
        }
        glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_INT, nullptr);
        ++g_drawCalls;
        return;
    }
    if (!g_instanceVbo || g_instanceGen != g_generation) {
        glGenBuffers(1, &g_instanceVbo);
        g_instanceGen = g_generation;
        g_instanceBytes = 0;
    }
    const size_t FLOATS = 20;
    g_instanceScratch.resize(static_cast<size_t>(count) * FLOATS);
    for (int i = 0; i < count; ++i) {
        float* o = g_instanceScratch.data() + static_cast<size_t>(i) * FLOATS;
        std::copy(instances[i].m, instances[i].m + 16, o);
        for (int k = 0; k < 4; ++k) o[16 + k] = data ? data[i * 4 + k] : 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g_instanceVbo);
    size_t bytes = g_instanceScratch.size() * sizeof(float);
    if (bytes > g_instanceBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), g_instanceScratch.data(), GL_DYNAMIC_DRAW);
        g_instanceBytes = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g_instanceScratch.data());
    }
    const GLsizei stride = FLOATS * sizeof(float);
    for (int k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(8 + k);
        glVertexAttribPointer(8 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(static_cast<size_t>(k) * 16));
        glVertexAttribDivisor(8 + k, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, n, GL_UNSIGNED_INT, nullptr, count);
    ++g_drawCalls;
    for (int k = 0; k < 5; ++k) glDisableVertexAttribArray(8 + k);
}

Mesh& FullScreenTriangle() {
    static Mesh t;
    if (t.indices.empty()) {
        t.positions = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
        t.uvs = {{0, 0}, {0, 2}, {2, 0}};
        t.normals = {Vector3::back(), Vector3::back(), Vector3::back()};
        t.indices = {0, 1, 2};
        t.RecalculateBounds();
    }
    return t;
}

}  // namespace detail
}  // namespace engine
