/*
 * Binds shader passes and draws meshes and full-screen copies with them, or queues draws for
 * later. BindPass picks a compiled variant, applies the GPU state, uploads the uniforms and
 * records the program in the context's bound entry; the immediate draws need that entry and do
 * nothing without it. Every immediate draw is instanced, a single mesh being a batch of one.
 * Attaching or detaching a GPU context clears the bound entry, so a pass must be bound again
 * before the next draw.
 */
#include "engine/render/Graphics.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/gpu/Device.h"
#include "engine/gpu/Program.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "detail/RenderContext.h"
#include "detail/RenderPipeline.h"

namespace engine {

namespace {
using detail::RenderContext;

// A shadow sampler must read a depth texture with comparison enabled, so a colour texture cannot
// stand in for a missing shadow map. This one holds a single texel at depth 1, the far end, and is
// rebuilt once the old one is no longer live.
unsigned DepthDummy(RenderContext& ctx) {
    if (ctx.depthDummy.live()) return ctx.depthDummy.name();
    const float one = 1.0f;
    ctx.depthDummy.Image(gpu::PixelFormat::Depth32F, 1, 1, &one);
    ctx.depthDummy.SetSampler(gpu::Filter::Nearest, gpu::Filter::Nearest, gpu::Wrap::Clamp);
    ctx.depthDummy.SetDepthCompare();
    return ctx.depthDummy.name();
}

void ApplyValue(RenderContext& ctx, const Shader::Uniform& u, const ShaderValue* v) {
    // A missing value is uploaded as a default, not skipped, because a program keeps its uniforms
    // between draws and would show the previous material's value.
    static const ShaderValue zero;
    if (!v) v = &zero;
    const Vector4& x = v->vector;
    using gpu::Program;
    switch (u.type) {
    case gpu::UniformType::Float: Program::Set(u.location, x.x); break;
    case gpu::UniformType::Vec2: Program::Set(u.location, x.x, x.y); break;
    case gpu::UniformType::Vec3: Program::Set(u.location, x.x, x.y, x.z); break;
    case gpu::UniformType::Vec4: Program::Set(u.location, x); break;
    // Anything but a matrix gives the identity, so an unset matrix leaves positions unchanged.
    case gpu::UniformType::Mat4: Program::Set(u.location, v->type == ShaderValue::Type::Matrix ? v->matrix : Matrix4x4::identity()); break;
    case gpu::UniformType::Int: Program::SetInt(u.location, static_cast<int>(x.x)); break;
    case gpu::UniformType::Sampler2D: {
        gpu::ActiveTextureUnit(u.unit);  // a texture binds (and uploads) on the active unit
        unsigned tex = v->texture ? v->texture->nativeTexture() : 0;
        // White leaves a colour unchanged when multiplied, so a material without a texture shows
        // its plain tint.
        if (!tex) tex = Texture2D::whiteTexture()->nativeTexture();
        gpu::BindTexture(u.unit, tex);
        break;
    }
    case gpu::UniformType::Sampler2DShadow: {
        gpu::ActiveTextureUnit(u.unit);
        unsigned tex = v->texture ? v->texture->nativeTexture() : 0;
        gpu::BindTexture(u.unit, tex ? tex : DepthDummy(ctx));
        break;
    }
    case gpu::UniformType::Other: break;
    }
}
}  // namespace

Color PixelImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    // Four values per pixel, row by row: x 1, y 2 in an image 4 wide starts at 36. The cast comes
    // first so that large images do not overflow int.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Graphics::AttachContext(unsigned framebuffer, int width, int height) {
    gpu::Attach();
    // The recorded program was bound in the earlier context state, so it must not be drawn with
    // after the switch.
    if (auto* ctx = RenderContext::Find()) ctx->bound = {};
    SetScreenFramebuffer(framebuffer, width, height);
}

void Graphics::SetScreenFramebuffer(unsigned framebuffer, int width, int height) {
    gpu::SetScreenFramebuffer(framebuffer);
    // A context made before its runtime: that runtime's screen starts at its options' size and
    // its frames set the viewport.
    if (!Runtime::exists()) return;
    Screen::SetSize(width, height);
    // Null makes the screen the active target, even if a render texture was active before.
    if (gpu::active() && RenderContext::Find()) RenderTexture::SetActive(nullptr);
}

void Graphics::DetachContext() {
    gpu::Detach();
    if (auto* ctx = RenderContext::Find()) ctx->bound = {};
}

void Graphics::SetScreenReadback(std::function<unsigned()> resolve) { gpu::SetScreenReader(std::move(resolve)); }

bool Graphics::active() { return gpu::active(); }
unsigned Graphics::contextGeneration() { return gpu::generation(); }
unsigned Graphics::screenFramebuffer() { return gpu::screenFramebuffer(); }

void Graphics::Blit(Texture* source, RenderTexture* dest) {
    auto& ctx = RenderContext::Get();
    if (!ctx.triedBlit) {
        // Set before the lookup, so a missing shader is searched for only once; later calls then
        // return without touching the target.
        ctx.triedBlit = true;
        if (auto shader = Shader::Find("Blit")) ctx.blit = std::make_shared<Material>(shader);
    }
    if (!ctx.blit) return;
    Blit(source, dest, ctx.blit.get(), 0);
}

// A negative pass runs all passes in order. The matrices and _MainTex are put back at the end, but
// dest stays the active target, and it becomes active even when the material turns out to be
// unusable.
void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    RenderTexture::SetActive(dest);
    if (!gpu::active() || !material || !material->shader()) return;
    // The material sees the source as _MainTex for this blit only.
    static const int MAIN_TEX = Shader::PropertyToID("_MainTex");
    const ShaderValue* prev = material->Get(MAIN_TEX);
    // Copied by value, since prev points into the material that is about to be changed.
    ShaderValue saved = prev ? *prev : ShaderValue{};
    if (source) {
        ShaderValue v;
        v.type = ShaderValue::Type::Texture;
        // A shared pointer with an empty owner: it refers to source without keeping it alive or
        // deleting it, so the caller must hold source for the whole call.
        v.texture = std::shared_ptr<Texture>(std::shared_ptr<Texture>(), source);
        material->Set(MAIN_TEX, v);
    }
    auto& st = RenderContext::Get().graphics;
    // Copies, not references, because the next call overwrites both fields.
    Matrix4x4 view = st.view, proj = st.projection;
    SetViewProjection(Matrix4x4::identity(), Matrix4x4::identity());
    Shader& shader = *material->shader();
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? shader.passCount() - 1 : pass;
    // The second test makes a single pass beyond the last one draw nothing.
    for (int p = first; p <= last && p < shader.passCount(); ++p) {
        if (!detail::BindPass(shader, material, p, detail::PassUse::FullScreen)) continue;
        detail::DrawBound(detail::FullScreenTriangle(), Matrix4x4::identity(), nullptr, nullptr, 1);
    }
    SetViewProjection(view, proj);
    if (source) material->Set(MAIN_TEX, saved);
}

void Graphics::Clear(bool clearDepth, bool clearColor, Color c, float depth) {
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    gpu::Clear(clearColor, rgba, clearDepth, depth);
}

void Graphics::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
    auto& ctx = RenderContext::Get();
    ctx.graphics.view = view;
    ctx.graphics.projection = projection;
    // The view is applied first, then the projection, as points are multiplied on the right.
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
    auto& b = ctx.bound;
    if (gpu::active() && b.compiled && b.compiled->program.live()) {
        b.compiled->program.Use();
        // Globals are read when a pass is bound, so the pass already bound needs its uniforms set
        // directly. A location of -1 means its program does not use that matrix.
        if (b.vLoc >= 0) gpu::Program::Set(b.vLoc, view);
        if (b.pLoc >= 0) gpu::Program::Set(b.pLoc, projection);
        if (b.vpLoc >= 0) gpu::Program::Set(b.vpLoc, vp);
    }
}

// Uses whichever pass was bound last and does nothing if there is none.
void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix) {
    if (!gpu::active() || !RenderContext::Get().bound.compiled) return;
    detail::DrawBound(mesh, matrix, nullptr, nullptr, 1);
}

void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, Material& material, int pass) {
    if (!gpu::active() || !material.shader()) return;
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? material.passCount() - 1 : pass;
    for (int p = first; p <= last; ++p)
        if (material.SetPass(p)) detail::DrawBound(mesh, matrix, nullptr, nullptr, 1);
}

// Nothing is drawn yet. The queue holds plain pointers, so mesh and material must stay alive until
// it has been processed; the bounds are read now, so later changes to the mesh do not reach them.
void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer) {
    if (!mesh || !material) return;
    RenderContext::Get().graphics.queued.push_back({mesh, material, matrix, layer, 0, 0, false, true, mesh->bounds()});
}

void Graphics::DrawMeshInstanced(Mesh* mesh, Material* material, const Matrix4x4* matrices, int count, int layer, const float* data4,
                                 bool castShadows, const Bounds* bounds) {
    if (!mesh || !material || count <= 0) return;
    auto& st = RenderContext::Get().graphics;
    // An index stays valid when later batches make the shared array grow, which a pointer would
    // not.
    size_t offset = st.queuedMatrices.size();
    st.queuedMatrices.insert(st.queuedMatrices.end(), matrices, matrices + count);
    // Zeros fill in for missing data so that both arrays stay in step: a batch whose matrices
    // start at 10 has its data at 40.
    if (data4) st.queuedData.insert(st.queuedData.end(), data4, data4 + static_cast<size_t>(count) * 4);
    else st.queuedData.insert(st.queuedData.end(), static_cast<size_t>(count) * 4, 0.0f);
    st.queued.push_back({mesh, material, Matrix4x4::identity(), layer, offset, count, true, castShadows, bounds ? *bounds : mesh->bounds()});
}

PixelImage Graphics::ReadPixels() { return ReadPixels(RenderTexture::active()); }

PixelImage Graphics::ReadPixels(RenderTexture* rt) {
    PixelImage img;
    ReadPixels(rt, img);
    return img;
}

// Without an active GPU the image comes back empty. Otherwise its buffer is resized in place, so
// passing the same image each time can avoid a new allocation. A null target reads the screen.
void Graphics::ReadPixels(RenderTexture* rt, PixelImage& img) {
    if (!gpu::active()) {
        img = {};
        return;
    }
    img.width = rt ? rt->width() : Screen::width();
    img.height = rt ? rt->height() : Screen::height();
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    unsigned fbo = rt ? rt->framebuffer() : gpu::ScreenReadFramebuffer();
    gpu::ReadPixels(fbo, img.width, img.height, img.rgba.data());
}

// Having no context yet is not an error here and counts as zero draws.
int Graphics::drawCalls() {
    auto* ctx = RenderContext::Find();
    return ctx ? ctx->drawCalls : 0;
}
int Graphics::shadowMapDraws() {
    auto* ctx = RenderContext::Find();
    return ctx ? ctx->shadowMapDraws : 0;
}
void Graphics::BeginFrameStats() { RenderContext::Get().drawCalls = 0; }

namespace detail {

// Both false returns come before the bound entry is written, so the earlier pass stays recorded;
// callers must skip their draw on false or it would use that pass.
bool BindPass(Shader& shader, Material* material, int pass, PassUse use, bool unshadowed) {
    if (!gpu::active() || pass < 0 || pass >= shader.passCount()) return false;
    auto& ctx = RenderContext::Get();
    const ShaderPass& p = shader.pass(pass);
    bool coverage = p.alphaToCoverage && gpu::Samples() > 1;
    // Keyword bits count only when the material's own shader is being bound; under a replacement
    // shader they are left out.
    uint32_t variant = material && material->shader().get() == &shader ? material->keywordBits() : 0;
    // Alpha to coverage needs several samples per pixel; with one sample the clipping variant
    // takes its place.
    if (p.alphaToCoverage && !coverage) variant |= Shader::ALPHA_CLIP;
    if (unshadowed) variant |= Shader::UNSHADOWED;
    Shader::Compiled& c = shader.GetCompiled(pass, variant);
    if (!c.program.live()) return false;
    c.program.Use();
    gpu::RenderState st;
    st.alphaToCoverage = coverage;
    st.blend = p.blend;
    st.cull = p.cull;
    st.depthWrite = p.zWrite;
    // Turning the depth test off also stops depth writes on the GPU, so a pass that writes with
    // Always keeps it on.
    st.depthTest = !(p.zTest == DepthTest::Always && !p.zWrite);
    st.depthFunc = p.zTest;
    switch (use) {
    case PassUse::Draw: break;
    case PassUse::Shadow:
        // A two-sided pass stays two-sided; any other culls back faces here, whichever side it
        // culls in normal drawing.
        if (st.cull != CullMode::Off) st.cull = CullMode::Back;
        // Pushes the stored depth slightly away from the light, so that surfaces do not shadow
        // themselves through rounding.
        st.polygonOffset = true;
        st.offsetFactor = 1.5f;
        st.offsetUnits = 3.0f;
        break;
    case PassUse::FullScreen:
        // With the test off no depth is written either, so a full-screen pass leaves the depth
        // buffer as it was.
        st.depthTest = false;
        st.cull = CullMode::Off;
        break;
    case PassUse::Sky: st.cull = CullMode::Off; break;
    }
    gpu::Apply(st);
    // The locations start at -1 and are filled in below only if the program has those uniforms,
    // which SetViewProjection relies on.
    ctx.bound = {&shader, &c, -1, -1, -1};
    static const int V = Shader::PropertyToID("hf_MatrixV"), P = Shader::PropertyToID("hf_MatrixP"),
                     VP = Shader::PropertyToID("hf_MatrixVP");
    for (const auto& u : c.uniforms) {
        if (u.id == VP) ctx.bound.vpLoc = u.location;
        else if (u.id == V) ctx.bound.vLoc = u.location;
        else if (u.id == P) ctx.bound.pLoc = u.location;
        // Own value (or the material's shader's default), this shader's default, then the global.
        const ShaderValue* v = material ? material->Get(u.id) : nullptr;
        if (!v) {
            auto it = shader.defaults().find(u.id);
            if (it != shader.defaults().end()) v = &it->second;
        }
        if (!v) v = ctx.Global(u.id);
        ApplyValue(ctx, u, v);
    }
    // Binding the samplers leaves the last one's unit active; later texture work starts from unit
    // 0 again.
    gpu::ActiveTextureUnit(0);
    return true;
}

// Per instance: the object-to-world matrix (4 columns) and hf_InstanceData, 20 floats.
constexpr size_t FLOATS = 20;

// The data stays in the mesh's own instance buffer, so DrawWritten can draw it again for another
// pass without an upload, until the next write for this mesh replaces it.
void WriteInstances(Mesh& mesh, const Matrix4x4* instances, const float* data, int count) {
    auto& ctx = RenderContext::Get();
    if (!gpu::active()) return;
    auto& scratch = ctx.instanceScratch;
    scratch.resize(static_cast<size_t>(count) * FLOATS);
    for (int i = 0; i < count; ++i) {
        // Instance 2 starts at float 40, with its matrix in 40 to 55 and its data in 56 to 59.
        float* o = scratch.data() + static_cast<size_t>(i) * FLOATS;
        std::copy(instances[i].m, instances[i].m + 16, o);
        for (int k = 0; k < 4; ++k) o[16 + k] = data ? data[i * 4 + k] : 0.0f;
    }
    mesh.instanceBuffer().Upload(scratch.data(), scratch.size() * sizeof(float), true);
}

void DrawWritten(Mesh& mesh, int count) {
    auto& ctx = RenderContext::Get();
    if (!gpu::active() || !ctx.bound.compiled || mesh.indices.empty() || count <= 0) return;
    ctx.bound.compiled->program.Use();
    const bool freshArray = mesh.Bind();
    // Described once per vertex array and left on: a driver may lay out a vertex array whose
    // attributes change between draws differently from a settled one, and build a second
    // shader variant for the same program.
    constexpr int STRIDE = FLOATS * sizeof(float);
    // The stride is 80 bytes: attributes 8 to 11 take the matrix columns at 0, 16, 32 and 48, and
    // 12 takes the data at 64. The final 1 advances them once per instance instead of per vertex.
    if (freshArray) gpu::VertexArray::Describe(mesh.instanceBuffer(), STRIDE, {{8, 4, 0}, {9, 4, 16}, {10, 4, 32}, {11, 4, 48}, {12, 4, 64}}, 1);
    gpu::DrawIndexedInstanced(static_cast<int>(mesh.indices.size()), count);
    ++ctx.drawCalls;
}

// matrix is used only when instances is null, and count is then ignored.
void DrawBound(Mesh& mesh, const Matrix4x4& matrix, const Matrix4x4* instances, const float* data, int count) {
    auto& ctx = RenderContext::Get();
    if (!gpu::active() || !ctx.bound.compiled || mesh.indices.empty()) return;
    // A single draw is an instanced draw of one: the same program and vertex layout as a batch,
    // so the driver builds one shader variant for both (on a software renderer each variant is
    // tens of milliseconds of compiling at the first frame).
    if (!instances) {
        instances = &matrix;
        count = 1;
    }
    WriteInstances(mesh, instances, data, count);
    DrawWritten(mesh, count);
}

Mesh& FullScreenTriangle() {
    auto& ctx = RenderContext::Get();
    if (!ctx.fullScreenTriangle) {
        auto t = std::make_unique<Mesh>();
        // One triangle reaching out to 3 covers the whole -1..1 square without a diagonal seam.
        // Its texture coordinates run to 2 so that they are 1 at the screen's edge: x = 1 lies
        // halfway from -1 to 3.
        t->positions = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
        t->uvs = {{0, 0}, {0, 2}, {2, 0}};
        t->normals = {Vector3::back(), Vector3::back(), Vector3::back()};
        t->indices = {0, 1, 2};
        t->RecalculateBounds();
        ctx.fullScreenTriangle = std::move(t);
    }
    return *ctx.fullScreenTriangle;
}

}  // namespace detail
}  // namespace engine
