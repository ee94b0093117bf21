#include <cstddef>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/GL.h"
#include "engine/render/detail/GLProgram.h"
#include "engine/ui/Font.h"
#include "detail/UISystem.h"

namespace engine::detail {

namespace {
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream f(path);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// GL state the UI pass changes, put back afterwards so the renderer finds what it left.
struct SavedState {
    GLint fbo = 0, program = 0, vao = 0, arrayBuffer = 0, activeTexture = 0, tex0 = 0, tex1 = 0;
    GLint viewport[4] = {};
    GLboolean blend = 0, depth = 0, cull = 0, scissor = 0, depthMask = 1;
    GLint srcRgb = 0, dstRgb = 0, srcA = 0, dstA = 0;
    void Save() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex0);
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex1);
        glGetIntegerv(GL_VIEWPORT, viewport);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstA);
    }
    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void Restore() const {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex0));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex1));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_SCISSOR_TEST, scissor);
        glDepthMask(depthMask);
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb), static_cast<GLenum>(srcA),
                            static_cast<GLenum>(dstA));
    }
};
}  // namespace

UIRenderer::UIRenderer() = default;

UIRenderer::~UIRenderer() {
    if (!Graphics::active() || _generation != Graphics::contextGeneration()) return;
    if (_program) glDeleteProgram(_program);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_white) glDeleteTextures(1, &_white);
}

bool UIRenderer::Prepare() {
    unsigned gen = Graphics::contextGeneration();
    if (gen != _generation) {
        // Names from another context are gone with it.
        _program = _vao = _vbo = _ibo = _white = 0;
        _vboBytes = _iboBytes = 0;
        _failed = false;
        _generation = gen;
    }
    if (_failed) return false;
    if (!_program) {
        std::string root = Resources::assetRoot() + "/Shaders/";
        std::string vs, fs;
        if (!ReadText(root + "ui.vert", vs) || !ReadText(root + "ui.frag", fs)) {
            Log::Errorf("UI shader: cannot read {}ui.vert / ui.frag; the UI is not drawn", root);
            _failed = true;
            return false;
        }
        std::string error;
        GLuint p = LinkProgram(vs, fs, error);
        if (!p) {
            Log::Errorf("UI shader (ui.vert / ui.frag): {}; the UI is not drawn", error);
            _failed = true;
            return false;
        }
        _program = p;
        _uScreen = glGetUniformLocation(p, "u_screen");
        _uTex = glGetUniformLocation(p, "u_tex");
        _uFont = glGetUniformLocation(p, "u_font");
    }
    if (!_vao) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        const GLsizei stride = sizeof(UIVertex);
        struct Attr {
            int size;
            size_t offset;
        };
        const Attr attrs[] = {{2, offsetof(UIVertex, x)},      {2, offsetof(UIVertex, u)},     {4, offsetof(UIVertex, r)},
                              {2, offsetof(UIVertex, lx)},     {4, offsetof(UIVertex, halfW)}, {4, offsetof(UIVertex, br)},
                              {4, offsetof(UIVertex, borderWidth)}};
        for (GLuint i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(attrs[i].offset));
        }
        glBindVertexArray(0);
    }
    if (!_white) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &_white);
        glBindTexture(GL_TEXTURE_2D, _white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return true;
}

unsigned UIRenderer::FontTexture(Font* f) {
    if (!f) return _white;
    if (f->_glGeneration != _generation) f->_glTexture = 0;
    if (!f->_glTexture) {
        glGenTextures(1, &f->_glTexture);
        f->_glGeneration = _generation;
        f->_glVersion = 0;
        glBindTexture(GL_TEXTURE_2D, f->_glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, f->_glTexture);
    if (f->_glVersion != f->atlasVersion()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f->atlasWidth(), f->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     f->atlasPixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f->_glVersion = f->atlasVersion();
    }
    return f->_glTexture;
}

void UIRenderer::Draw(const UIGeometry& g, int w, int h) {
    if (g.indices.empty() || w <= 0 || h <= 0) return;
    if (!Prepare()) return;
    SavedState saved;
    saved.Save();

    glBindFramebuffer(GL_FRAMEBUFFER, Graphics::screenFramebuffer());
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The shader writes premultiplied colour.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(_uScreen, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(_uTex, 0);
    glUniform1i(_uFont, 1);

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    size_t vbytes = g.vertices.size() * sizeof(UIVertex), ibytes = g.indices.size() * sizeof(uint32_t);
    if (vbytes > _vboBytes) {
        _vboBytes = vbytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), g.vertices.data());
    if (ibytes > _iboBytes) {
        _iboBytes = ibytes * 3 / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_iboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), g.indices.data());

    for (const UIBatch& b : g.batches) {
        if (b.indexCount <= 0) continue;
        GLuint tex = b.texture ? b.texture->nativeTexture() : 0;
        GLuint font = FontTexture(b.font);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : _white);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, font);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    saved.Restore();
}

}  // namespace engine::detail
