#include "engine/gpu/WarmUp.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "GL.h"

namespace engine::gpu {

namespace {
// Recording is the main thread's, like the attached context.
bool g_recording = false;
std::vector<DrawState> g_recorded;
SharedContextRunner g_runner;
int g_spareCores = 0;

GLint Get(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// The sized format of a texture attachment, from its component sizes (GLES 3.0 cannot ask a
// texture for its format); 0 for one the engine does not make.
GLenum TextureFormat(GLenum attachment) {
    auto param = [&](GLenum p) {
        GLint v = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, p, &v);
        return v;
    };
    if (param(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL) != 0 || param(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER) != 0) return 0;
    const GLint r = param(GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE), g = param(GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE),
                b = param(GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE), a = param(GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE),
                d = param(GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE), s = param(GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    const GLint type = param(GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE);
    if (s != 0) return 0;
    if (attachment == GL_DEPTH_ATTACHMENT) {
        if (d == 24 && type == GL_UNSIGNED_NORMALIZED) return GL_DEPTH_COMPONENT24;
        if (d == 16 && type == GL_UNSIGNED_NORMALIZED) return GL_DEPTH_COMPONENT16;
        if (d == 32 && type == GL_FLOAT) return GL_DEPTH_COMPONENT32F;
        return 0;
    }
    if (type != GL_UNSIGNED_NORMALIZED || param(GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING) != GL_LINEAR) return 0;
    if (r == 8 && g == 8 && b == 8 && a == 8) return GL_RGBA8;
    if (r == 8 && g == 0 && b == 0 && a == 0) return GL_R8;
    return 0;
}

// False when the attachment is of a kind or format not made again here.
bool Attachment(GLenum attachment, DrawState::Attachment& out) {
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    out = {};
    if (type == GL_NONE) return true;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (type == GL_RENDERBUFFER) {
        const GLint previous = Get(GL_RENDERBUFFER_BINDING);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        GLint format = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
        out = {GL_RENDERBUFFER, static_cast<unsigned>(format)};
        return format != 0;
    }
    if (type != GL_TEXTURE) return false;
    out = {GL_TEXTURE, TextureFormat(attachment)};
    return out.format != 0;
}
}  // namespace

void BeginRecording() {
    g_recording = active();
    g_recorded.clear();
}

std::vector<DrawState> EndRecording() {
    g_recording = false;
    return std::exchange(g_recorded, {});
}

bool recording() { return g_recording; }

void SetSharedContextRunner(SharedContextRunner run, int spare) {
    g_runner = std::move(run);
    g_spareCores = g_runner ? std::max(spare, 0) : 0;
}
const SharedContextRunner& sharedContextRunner() { return g_runner; }
int spareCores() { return g_spareCores; }

namespace internal {

void ResetSharedContextRunner() { SetSharedContextRunner(nullptr, 0); }

void RecordDraw(bool instanced, int indexCount, size_t firstIndex) {
    // A state this layer does not know, or a target of the platform's own (its formats are the
    // window system's), is left to the real draw.
    if (!StateKnown() || indexCount < 3) return;
    DrawState d;
    d.program = static_cast<unsigned>(Get(GL_CURRENT_PROGRAM));
    if (!d.program || Get(GL_DRAW_FRAMEBUFFER_BINDING) == 0) return;
    d.state = state();
    if (!d.state.polygonOffset) d.state.offsetFactor = d.state.offsetUnits = 0;
    for (int i = 0; i < DrawState::ATTRIBUTES; ++i) {
        const auto loc = static_cast<GLuint>(i);
        auto attrib = [&](GLenum p) {
            GLint v = 0;
            glGetVertexAttribiv(loc, p, &v);
            return v;
        };
        if (!attrib(GL_VERTEX_ATTRIB_ARRAY_ENABLED)) continue;
        DrawState::Attribute& a = d.attributes[i];
        a.buffer = static_cast<unsigned>(attrib(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING));
        a.components = attrib(GL_VERTEX_ATTRIB_ARRAY_SIZE);
        a.type = static_cast<unsigned>(attrib(GL_VERTEX_ATTRIB_ARRAY_TYPE));
        a.normalized = attrib(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED) != 0;
        a.integer = attrib(GL_VERTEX_ATTRIB_ARRAY_INTEGER) != 0;
        a.stride = attrib(GL_VERTEX_ATTRIB_ARRAY_STRIDE);
        a.divisor = static_cast<unsigned>(attrib(GL_VERTEX_ATTRIB_ARRAY_DIVISOR));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(loc, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        a.offset = reinterpret_cast<size_t>(pointer);
        if (!a.buffer) return;  // client arrays are not the engine's
        d.enabled |= 1u << i;
    }
    d.indexBuffer = static_cast<unsigned>(Get(GL_ELEMENT_ARRAY_BUFFER_BINDING));
    if (!d.indexBuffer) return;
    const GLint unit = Get(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < DrawState::UNITS; ++u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        d.textures[u] = static_cast<unsigned>(Get(GL_TEXTURE_BINDING_2D));
    }
    glActiveTexture(static_cast<GLenum>(unit));
    if (!Attachment(GL_COLOR_ATTACHMENT0, d.color) || !Attachment(GL_DEPTH_ATTACHMENT, d.depth)) return;
    d.samples = Get(GL_SAMPLES);
    d.instanced = instanced;
    d.firstIndex = firstIndex;
    // One state per layout: the driver's variants depend on the layout, not on which buffers.
    auto same = [&](const DrawState& r) {
        DrawState a = r, b = d;
        for (auto* x : {&a, &b}) {
            x->indexBuffer = 0;
            for (auto& at : x->attributes) at.buffer = 0;
        }
        return a == b;
    };
    if (std::find_if(g_recorded.begin(), g_recorded.end(), same) == g_recorded.end()) g_recorded.push_back(d);
}

}  // namespace internal

// ---- replay ----

struct StateReplay::Objects {
    using TargetKey = std::tuple<unsigned, unsigned, unsigned, unsigned, int>;
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        bool colorTexture = false, depthTexture = false, complete = false;
    };
    std::map<TargetKey, Target> targets;
    std::vector<std::pair<DrawState, GLuint>> arrays;  // vertex array per layout

    static GLuint Make(const DrawState::Attachment& a, int samples, bool& texture) {
        GLuint n = 0;
        texture = a.kind == GL_TEXTURE;
        if (texture) {
            glGenTextures(1, &n);
            glBindTexture(GL_TEXTURE_2D, n);
            // Made as the engine makes its textures, so the driver picks the same layout.
            GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
            if (a.format == GL_R8) format = GL_RED;
            else if (a.format == GL_DEPTH_COMPONENT24) format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT;
            else if (a.format == GL_DEPTH_COMPONENT16) format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_SHORT;
            else if (a.format == GL_DEPTH_COMPONENT32F) format = GL_DEPTH_COMPONENT, type = GL_FLOAT;
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(a.format), 8, 8, 0, format, type, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            glGenRenderbuffers(1, &n);
            glBindRenderbuffer(GL_RENDERBUFFER, n);
            if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, a.format, 8, 8);
            else glRenderbufferStorage(GL_RENDERBUFFER, a.format, 8, 8);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        }
        return n;
    }

    const Target& TargetFor(const DrawState& s) {
        TargetKey key{s.color.kind, s.color.format, s.depth.kind, s.depth.format, s.samples};
        auto it = targets.find(key);
        if (it != targets.end()) return it->second;
        Target t;
        // Multisampled textures are not part of GLES 3.0; such a target is left to the real draw.
        if (s.samples > 1 && (s.color.kind == GL_TEXTURE || s.depth.kind == GL_TEXTURE)) return targets[key] = t;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        auto attach = [&](const DrawState::Attachment& a, GLenum point, GLuint& name, bool& texture) {
            if (!a.kind) return;
            name = Make(a, s.samples, texture);
            if (texture) glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, name, 0);
            else glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, name);
        };
        attach(s.color, GL_COLOR_ATTACHMENT0, t.color, t.colorTexture);
        attach(s.depth, GL_DEPTH_ATTACHMENT, t.depth, t.depthTexture);
        if (!s.color.kind) {
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        return targets[key] = t;
    }

    GLuint ArrayFor(const DrawState& s) {
        for (const auto& [layout, name] : arrays)
            if (layout.enabled == s.enabled && layout.indexBuffer == s.indexBuffer &&
                std::equal(layout.attributes, layout.attributes + DrawState::ATTRIBUTES, s.attributes))
                return name;
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        for (int i = 0; i < DrawState::ATTRIBUTES; ++i) {
            if (!(s.enabled & (1u << i))) continue;
            const DrawState::Attribute& a = s.attributes[i];
            const auto loc = static_cast<GLuint>(i);
            glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
            const void* offset = reinterpret_cast<const void*>(a.offset);
            if (a.integer) glVertexAttribIPointer(loc, a.components, a.type, a.stride, offset);
            else glVertexAttribPointer(loc, a.components, a.type, a.normalized ? GL_TRUE : GL_FALSE, a.stride, offset);
            glVertexAttribDivisor(loc, a.divisor);
            glEnableVertexAttribArray(loc);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        arrays.emplace_back(s, vao);
        return vao;
    }

    ~Objects() {
        glBindVertexArray(0);
        for (const auto& [layout, name] : arrays) glDeleteVertexArrays(1, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (const auto& [key, t] : targets) {
            if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
            for (auto [name, texture] : {std::pair{t.color, t.colorTexture}, std::pair{t.depth, t.depthTexture}}) {
                if (!name) continue;
                if (texture) glDeleteTextures(1, &name);
                else glDeleteRenderbuffers(1, &name);
            }
        }
    }
};

StateReplay::StateReplay() : _objects(std::make_unique<Objects>()) {}

StateReplay::~StateReplay() {
    // Every draw done before its objects go.
    glFinish();
}

bool StateReplay::Draw(const DrawState& s) {
    // Objects deleted since the recording are not made again by binding their names.
    if (!glIsProgram(s.program) || !glIsBuffer(s.indexBuffer)) return false;
    for (int i = 0; i < DrawState::ATTRIBUTES; ++i)
        if ((s.enabled & (1u << i)) && !glIsBuffer(s.attributes[i].buffer)) return false;
    for (unsigned t : s.textures)
        if (t && !glIsTexture(t)) return false;
    const Objects::Target& target = _objects->TargetFor(s);
    if (!target.complete) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, 8, 8);
    internal::SendState(s.state);
    glUseProgram(s.program);
    glBindVertexArray(_objects->ArrayFor(s));
    for (int u = 0; u < DrawState::UNITS; ++u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        glBindTexture(GL_TEXTURE_2D, s.textures[u]);
    }
    glActiveTexture(GL_TEXTURE0);
    const void* first = reinterpret_cast<const void*>(s.firstIndex * sizeof(uint32_t));
    if (s.instanced) glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, first, 1);
    else glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, first);
    glUseProgram(0);
    glBindVertexArray(0);
    return true;
}

}  // namespace engine::gpu
