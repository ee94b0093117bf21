/*
 * Draws built UI geometry to the screen framebuffer, one indexed draw per batch. Draw first calls
 * Prepare, which sets up the shader program, vertex layout and white texture when they are needed,
 * then uploads the vertices and indices and walks the batches in order. Texture unit 0 carries the
 * batch's texture and unit 1 its font atlas. A shader failure is remembered, so it is logged once
 * and later frames return early until the context generation changes.
 */
#include <cstddef>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/gpu/Device.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "detail/UISystem.h"

namespace engine::detail {

namespace {
// `out` is left untouched when the file cannot be opened.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream f(path);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

bool UIRenderer::Prepare() {
    if (gpu::generation() != _generation) {
        // A new context: what failed in the last one is tried again.
        _failed = false;
        _generation = gpu::generation();
    }
    if (_failed) return false;
    if (!_program.live()) {
        std::string root = Resources::assetRoot() + "/Shaders/";
        std::string vs, fs;
        if (!ReadText(root + "ui.vert", vs) || !ReadText(root + "ui.frag", fs)) {
            Log::Errorf("UI shader: cannot read {}ui.vert / ui.frag; the UI is not drawn", root);
            _failed = true;
            return false;
        }
        std::string error;
        if (!_program.Link(vs, fs, PlayerPrefs::DataDir(), error)) {
            Log::Errorf("UI shader (ui.vert / ui.frag): {}; the UI is not drawn", error);
            _failed = true;
            return false;
        }
        // Locations belong to the linked program, so they are looked up again after every link.
        _uScreen = _program.Location("u_screen");
        _uTex = _program.Location("u_tex");
        _uFont = _program.Location("u_font");
    }
    // The vertex array remembers its index buffer, so _ibo is bound while _vao is. Each entry is
    // location, float count and offset, and spans neighbouring UIVertex members: location 4 reads
    // halfW, halfH, radius and softness. Reordering the struct or changing a location must be
    // matched in ui.vert.
    if (_vao.Bind()) {
        _ibo.Bind();
        gpu::VertexArray::Describe(_vbo, sizeof(UIVertex),
                                   {{0, 2, offsetof(UIVertex, x)},
                                    {1, 2, offsetof(UIVertex, u)},
                                    {2, 4, offsetof(UIVertex, r)},
                                    {3, 2, offsetof(UIVertex, lx)},
                                    {4, 4, offsetof(UIVertex, halfW)},
                                    {5, 4, offsetof(UIVertex, br)},
                                    {6, 4, offsetof(UIVertex, borderWidth)}});
    }
    if (!_white.live()) {
        const unsigned char px[4] = {255, 255, 255, 255};
        _white.Image(gpu::PixelFormat::RGBA8, 1, 1, px);
        _white.SetSampler(gpu::Filter::Nearest, gpu::Filter::Nearest, gpu::Wrap::Repeat);
    }
    return true;
}

unsigned UIRenderer::FontTexture(Font* f) {
    // Batches without text still get a real texture on the font unit.
    if (!f) return _white.name();
    gpu::Texture& t = f->_gpuAtlas;
    if (t.Bind()) {
        t.SetSampler(gpu::Filter::Linear, gpu::Filter::Linear, gpu::Wrap::Clamp);
        // Forgets the uploaded version, so the check below fills the new texture once the atlas
        // version is other than 0.
        f->_gpuVersion = 0;
    }
    // The whole atlas is uploaded, but once per version, however many batches use the font.
    if (f->_gpuVersion != f->atlasVersion()) {
        t.Image(gpu::PixelFormat::R8, f->atlasWidth(), f->atlasHeight(), f->atlasPixels().data());
        f->_gpuVersion = f->atlasVersion();
    }
    return t.name();
}

void UIRenderer::Draw(const UIGeometry& g, int w, int h) {
    if (g.indices.empty() || w <= 0 || h <= 0) return;
    if (!Prepare()) return;

    gpu::BindFramebuffer(gpu::screenFramebuffer());
    gpu::Viewport(0, 0, w, h);
    gpu::RenderState st;
    st.depthWrite = false;
    // The shader writes premultiplied colour.
    st.blend = gpu::BlendMode::Premultiplied;
    gpu::Apply(st);
    _program.Use();
    gpu::Program::Set(_uScreen, static_cast<float>(w), static_cast<float>(h));
    gpu::Program::SetInt(_uTex, 0);
    gpu::Program::SetInt(_uFont, 1);

    _vao.Bind();
    size_t vbytes = g.vertices.size() * sizeof(UIVertex), ibytes = g.indices.size() * sizeof(uint32_t);
    // Grown with room to spare, then overwritten in place while the UI fits.
    if (vbytes > _vbo.capacity()) _vbo.Orphan(vbytes * 3 / 2);
    _vbo.Update(0, g.vertices.data(), vbytes);
    if (ibytes > _ibo.capacity()) _ibo.Orphan(ibytes * 3 / 2);
    _ibo.Update(0, g.indices.data(), ibytes);

    for (const UIBatch& b : g.batches) {
        if (b.indexCount <= 0) continue;
        unsigned tex = b.texture ? b.texture->nativeTexture() : 0;
        // Resolved before either unit is bound, since FontTexture may bind the atlas itself and
        // disturb a binding already made.
        unsigned font = FontTexture(b.font);
        // White also stands in when a texture has no GPU name yet.
        gpu::BindTexture(0, tex ? tex : _white.name());
        gpu::BindTexture(1, font);
        gpu::DrawIndexed(b.indexCount, static_cast<size_t>(b.firstIndex));
    }
    // Leaves unit 0 active for later code that binds without choosing a unit.
    gpu::ActiveTextureUnit(0);
}

}  // namespace engine::detail
