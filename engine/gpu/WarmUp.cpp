/*
 * Records the state of distinct draws and replays it with small objects of its own, so the driver
 * can do its preparation before the real draw. While recording is on, the device layer hands draws
 * to RecordDraw, which reads the context back into a DrawState, drops duplicates and passes new
 * ones to the sink. StateReplay builds a matching target, textures and vertex array for a
 * DrawState in the context current on its thread, draws one triangle and keeps those objects for
 * later draws. Texture sizes and formats come from a table that the texture code fills as it
 * allocates.
 */
#include "engine/gpu/WarmUp.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "GL.h"

namespace engine::gpu {

namespace {
// Recording is the main thread's, like the attached context.
bool g_recording = false;
// The distinct states since BeginRecording, in the order they were first met.
std::vector<DrawState> g_recorded;
std::function<void(const DrawState&)> g_sink;
SharedContextStarter g_starter;
int g_spareCores = 0;

// Storage of the textures made in the attached context, by name.
struct TextureStorage {
    // `levels` counts mip levels from level 0; 1 means there are no mipmaps.
    unsigned format = 0;
    int width = 0, height = 0, levels = 0;
};
std::unordered_map<unsigned, TextureStorage> g_textures;

// Counts the levels down to 1x1 by halving the longer side: 8x3 gives 8, 4, 2, 1, so 4 levels.
int FullChain(int w, int h) {
    int levels = 1;
    for (int m = std::max(w, h); m > 1; m /= 2) ++levels;
    return levels;
}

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
    // Make attaches level 0 of a plain 2D texture, so other levels and layers cannot be matched.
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
    // sRGB textures have 8-bit normalized components too; the colour encoding tells them apart.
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
    // An empty attachment point is a valid answer, so depth-only targets can be recorded.
    if (type == GL_NONE) return true;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (type == GL_RENDERBUFFER) {
        // The format can be asked of the bound renderbuffer only, so the binding is borrowed and
        // put back.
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

// Until EndRecording, draws are recorded instead of sent and clears are skipped. Without an
// attached context, recording stays off. The sink is called from inside the draw call, once for
// each new state.
void BeginRecording(std::function<void(const DrawState&)> sink) {
    g_recording = active();
    g_recorded.clear();
    g_sink = std::move(sink);
}

std::vector<DrawState> EndRecording() {
    g_recording = false;
    // Dropping the sink also frees what it captured.
    g_sink = nullptr;
    return std::exchange(g_recorded, {});
}

bool recording() { return g_recording; }

void SetSharedContextStarter(SharedContextStarter start, int spare) {
    g_starter = std::move(start);
    // Without a starter there are no threads to fill, so the count is 0; a negative count becomes
    // 0 too.
    g_spareCores = g_starter ? std::max(spare, 0) : 0;
}
const SharedContextStarter& sharedContextStarter() { return g_starter; }
int spareCores() { return g_spareCores; }

namespace internal {

// Attach and Detach both call this, so a starter has to be set after Attach. The table must go as
// well, because a new context can use the same names for other textures.
void ResetWarmUp() {
    SetSharedContextStarter(nullptr, 0);
    g_textures.clear();
}

void TextureImage(unsigned texture, int level, unsigned internalFormat, int width, int height) {
    TextureStorage& t = g_textures[texture];
    // Level 0 starts the entry afresh, so it has to be uploaded before the others: levels 0, 1 and
    // 2 count to 3, and a new level 0 sets the count back to 1.
    if (level == 0) t = {internalFormat, width, height, 1};
    else t.levels = std::max(t.levels, level + 1);
}
void TextureMipmaps(unsigned texture) {
    auto it = g_textures.find(texture);
    if (it != g_textures.end()) it->second.levels = FullChain(it->second.width, it->second.height);
}
void TextureDeleted(unsigned texture) { g_textures.erase(texture); }

// Reads the draw's state from GL itself and returns without recording when it meets something
// StateReplay could not make again. The bindings it changes on the way are put back, since the
// code that draws goes on relying on them.
void RecordDraw(bool instanced, int indexCount) {
    // A state this layer does not know, or a target of the platform's own (its formats are the
    // window system's), is left to the real draw.
    if (!StateKnown() || indexCount < 3) return;
    DrawState d;
    d.program = static_cast<unsigned>(Get(GL_CURRENT_PROGRAM));
    if (!d.program || Get(GL_DRAW_FRAMEBUFFER_BINDING) == 0) return;
    d.state = state();
    // Factor and units have no effect while the offset is off; zeroing them lets draws that differ
    // just there count as equal.
    if (!d.state.polygonOffset) d.state.offsetFactor = d.state.offsetUnits = 0;
    unsigned buffers[DrawState::ATTRIBUTES] = {};  // the draw's buffers in the order first read
    for (int i = 0; i < DrawState::ATTRIBUTES; ++i) {
        const auto loc = static_cast<GLuint>(i);
        auto attrib = [&](GLenum p) {
            GLint v = 0;
            glGetVertexAttribiv(loc, p, &v);
            return v;
        };
        // Attributes that are off keep their default values, so leftover pointers do not make two
        // layouts differ.
        if (!attrib(GL_VERTEX_ATTRIB_ARRAY_ENABLED)) continue;
        DrawState::Attribute& a = d.attributes[i];
        const auto buffer = static_cast<unsigned>(attrib(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING));
        a.components = attrib(GL_VERTEX_ATTRIB_ARRAY_SIZE);
        a.type = static_cast<unsigned>(attrib(GL_VERTEX_ATTRIB_ARRAY_TYPE));
        a.normalized = attrib(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED) != 0;
        a.integer = attrib(GL_VERTEX_ATTRIB_ARRAY_INTEGER) != 0;
        a.stride = attrib(GL_VERTEX_ATTRIB_ARRAY_STRIDE);
        a.divisor = static_cast<unsigned>(attrib(GL_VERTEX_ATTRIB_ARRAY_DIVISOR));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(loc, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        a.offset = reinterpret_cast<size_t>(pointer);
        if (!buffer) return;  // client arrays are not the engine's
        // Buffer names become numbers from 1 in order of first use: buffers 7, 9, 7 are stored as
        // 1, 2, 1. Two meshes with the same layout then give equal states. The search stays inside
        // the array, as there cannot be more buffers than attributes.
        unsigned k = 0;
        while (buffers[k] && buffers[k] != buffer) ++k;
        buffers[k] = buffer;
        a.buffer = k + 1;
        d.enabled |= 1u << i;
    }
    // Without an index buffer, the draw would read its indices from client memory.
    if (!Get(GL_ELEMENT_ARRAY_BUFFER_BINDING)) return;
    // The loop below switches units, so the active one is kept for restoring.
    const GLint unit = Get(GL_ACTIVE_TEXTURE);
    bool known = true;
    for (int u = 0; u < DrawState::UNITS && known; ++u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        const auto name = static_cast<unsigned>(Get(GL_TEXTURE_BINDING_2D));
        if (!name) continue;
        auto it = g_textures.find(name);
        known = it != g_textures.end();  // made elsewhere: its storage is not known here
        // Leaves the loop instead of returning, so that the active unit is restored first.
        if (!known) break;
        DrawState::Texture& t = d.textures[u];
        t.format = it->second.format;
        t.width = it->second.width;
        t.height = it->second.height;
        t.levels = it->second.levels;
        auto param = [](GLenum p) {
            GLint v = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
            return v;
        };
        // The sampling settings are asked of the texture bound to this unit, as the layer sends
        // them to GL without recording them.
        t.minFilter = param(GL_TEXTURE_MIN_FILTER);
        t.magFilter = param(GL_TEXTURE_MAG_FILTER);
        t.wrapS = param(GL_TEXTURE_WRAP_S);
        t.wrapT = param(GL_TEXTURE_WRAP_T);
        t.compareMode = param(GL_TEXTURE_COMPARE_MODE);
        t.compareFunc = param(GL_TEXTURE_COMPARE_FUNC);
        const GLenum swizzles[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
        for (int c = 0; c < 4; ++c) t.swizzle[c] = param(swizzles[c]);
        t.baseLevel = param(GL_TEXTURE_BASE_LEVEL);
        t.maxLevel = param(GL_TEXTURE_MAX_LEVEL);
    }
    glActiveTexture(static_cast<GLenum>(unit));
    if (!known) return;
    if (!Attachment(GL_COLOR_ATTACHMENT0, d.color) || !Attachment(GL_DEPTH_ATTACHMENT, d.depth)) return;
    d.samples = Get(GL_SAMPLES);
    d.instanced = instanced;
    // Duplicates are found by comparing whole states, program included, so the sink gets a state
    // once in a recording.
    if (std::find(g_recorded.begin(), g_recorded.end(), d) != g_recorded.end()) return;
    g_recorded.push_back(d);
    if (g_sink) g_sink(d);
}

}  // namespace internal

// ---- replay ----

struct StateReplay::Objects {
    using TargetKey = std::tuple<unsigned, unsigned, unsigned, unsigned, int>;
    // The objects for one combination of attachment kinds, formats and sample count; a name of 0
    // means there is none. The two texture flags tell the destructor which delete call a name
    // needs.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        bool colorTexture = false, depthTexture = false, complete = false;
    };
    std::map<TargetKey, Target> targets;
    std::vector<std::pair<DrawState, GLuint>> arrays;  // vertex array per layout
    // One texture for each distinct recorded description.
    std::vector<std::pair<DrawState::Texture, GLuint>> textures;
    // Holds each buffer once, the index buffer included, for the destructor to delete.
    std::vector<GLuint> buffers;
    GLuint indices = 0;

    // The pixel format and type that go with a sized format, as the engine uploads it.
    static std::pair<GLenum, GLenum> Transfer(unsigned sized) {
        switch (sized) {
        case GL_R8: return {GL_RED, GL_UNSIGNED_BYTE};
        case GL_DEPTH_COMPONENT24: return {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
        case GL_DEPTH_COMPONENT16: return {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
        case GL_DEPTH_COMPONENT32F: return {GL_DEPTH_COMPONENT, GL_FLOAT};
        default: return {GL_RGBA, GL_UNSIGNED_BYTE};
        }
    }

    // Makes an 8x8 attachment, as large as the viewport Draw sets. The caller owns the name and
    // learns from `texture` which kind it is.
    static GLuint Make(const DrawState::Attachment& a, int samples, bool& texture) {
        GLuint n = 0;
        texture = a.kind == GL_TEXTURE;
        if (texture) {
            glGenTextures(1, &n);
            glBindTexture(GL_TEXTURE_2D, n);
            // Made as the engine makes its textures, so the driver picks the same layout.
            const auto [format, type] = Transfer(a.format);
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
        // The program is not part of the key, so draws with different programs share a target.
        TargetKey key{s.color.kind, s.color.format, s.depth.kind, s.depth.format, s.samples};
        auto it = targets.find(key);
        if (it != targets.end()) return it->second;
        // A target that cannot be made is stored too, with `complete` false, so later draws with
        // this key fail at once.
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
        // The same settings as Framebuffer::NoColor makes for the engine's depth-only targets.
        if (!s.color.kind) {
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        return targets[key] = t;
    }

    // A vertex array of the state's layout over zero-filled buffers of its own, one for each of
    // the draw's buffers (the driver groups attributes by buffer), and indices 0, 1, 2.
    GLuint ArrayFor(const DrawState& s) {
        // Compares the layout alone: the stored states also carry a program, textures and so on,
        // which do not matter to a vertex array.
        for (const auto& [layout, name] : arrays)
            if (layout.enabled == s.enabled && std::equal(layout.attributes, layout.attributes + DrawState::ATTRIBUTES, s.attributes))
                return name;
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        GLuint own[DrawState::ATTRIBUTES] = {};
        size_t bytes = 64;
        // Leaves room for the three vertices drawn: offset 12 and stride 32 need 12 + 4 * 64 = 268
        // bytes. The minimum of 64 also covers stride 0, which means tightly packed.
        for (const DrawState::Attribute& a : s.attributes) bytes = std::max(bytes, a.offset + 4 * static_cast<size_t>(std::max(a.stride, 64)));
        const std::vector<uint8_t> zeros(bytes, 0);
        for (int i = 0; i < DrawState::ATTRIBUTES; ++i) {
            if (!(s.enabled & (1u << i))) continue;
            const DrawState::Attribute& a = s.attributes[i];
            // Buffer numbers start at 1. Attributes with the same number share one buffer, made
            // when the first of them comes up.
            GLuint& buffer = own[a.buffer - 1];
            if (!buffer) {
                glGenBuffers(1, &buffer);
                glBindBuffer(GL_ARRAY_BUFFER, buffer);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), zeros.data(), GL_STATIC_DRAW);
                buffers.push_back(buffer);
            }
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            const auto loc = static_cast<GLuint>(i);
            const void* offset = reinterpret_cast<const void*>(a.offset);
            if (a.integer) glVertexAttribIPointer(loc, a.components, a.type, a.stride, offset);
            else glVertexAttribPointer(loc, a.components, a.type, a.normalized ? GL_TRUE : GL_FALSE, a.stride, offset);
            glVertexAttribDivisor(loc, a.divisor);
            glEnableVertexAttribArray(loc);
        }
        // Made once and shared by the vertex arrays, as the indices are the same for them.
        if (!indices) {
            const uint32_t first[3] = {0, 1, 2};
            glGenBuffers(1, &indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof first, first, GL_STATIC_DRAW);
            buffers.push_back(indices);
        }
        // The index buffer binding belongs to the vertex array, so it is set while that is bound.
        // The GL_ARRAY_BUFFER binding does not, and can be cleared.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        arrays.emplace_back(s, vao);
        return vao;
    }

    // A texture like the recorded one in all the driver's code depends on: format, mip levels
    // or not, power-of-two sides or not, and sampling; its contents and size are not needed.
    GLuint TextureFor(const DrawState::Texture& t) {
        for (const auto& [like, name] : textures)
            if (like == t) return name;
        // Keeps just the kind of side: 1 stays 1, 256 becomes 2 and 300 becomes 3. A mipmapped
        // 256x300 texture is therefore made as 2x3 with 2 levels.
        auto side = [](int n) { return n <= 1 ? 1 : (n & (n - 1)) == 0 ? 2 : 3; };
        const int w = side(t.width), h = side(t.height), levels = t.levels > 1 ? FullChain(w, h) : 1;
        const auto [format, type] = Transfer(t.format);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The chain has to be complete, or a mipmap filter would make the texture incomplete.
        // Sides stop at 1: 2x3 is followed by 1x1.
        for (int l = 0; l < levels; ++l)
            glTexImage2D(GL_TEXTURE_2D, l, static_cast<GLint>(t.format), std::max(1, w >> l), std::max(1, h >> l), 0, format, type, nullptr);
        // The same settings that RecordDraw reads; one added there has to be added here as well.
        const std::pair<GLenum, int> params[] = {
            {GL_TEXTURE_MIN_FILTER, t.minFilter},   {GL_TEXTURE_MAG_FILTER, t.magFilter},     {GL_TEXTURE_WRAP_S, t.wrapS},
            {GL_TEXTURE_WRAP_T, t.wrapT},           {GL_TEXTURE_COMPARE_MODE, t.compareMode}, {GL_TEXTURE_COMPARE_FUNC, t.compareFunc},
            {GL_TEXTURE_SWIZZLE_R, t.swizzle[0]},   {GL_TEXTURE_SWIZZLE_G, t.swizzle[1]},     {GL_TEXTURE_SWIZZLE_B, t.swizzle[2]},
            {GL_TEXTURE_SWIZZLE_A, t.swizzle[3]},   {GL_TEXTURE_BASE_LEVEL, t.baseLevel},     {GL_TEXTURE_MAX_LEVEL, t.maxLevel}};
        for (const auto& [p, v] : params) glTexParameteri(GL_TEXTURE_2D, p, v);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures.emplace_back(t, name);
        return name;
    }

    // Needs the context the objects were made in to be current.
    ~Objects() {
        glBindVertexArray(0);
        for (const auto& [layout, name] : arrays) glDeleteVertexArrays(1, &name);
        for (GLuint b : buffers) glDeleteBuffers(1, &b);
        for (const auto& [like, name] : textures) glDeleteTextures(1, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (const auto& [key, t] : targets) {
            if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
            // Textures and renderbuffers have separate sets of names, so the wrong call could
            // delete an unrelated object.
            for (auto [name, texture] : {std::pair{t.color, t.colorTexture}, std::pair{t.depth, t.depthTexture}}) {
                if (!name) continue;
                if (texture) glDeleteTextures(1, &name);
                else glDeleteRenderbuffers(1, &name);
            }
        }
    }
};

StateReplay::StateReplay() : _objects(std::make_unique<Objects>()) {}

// This body runs before `_objects` is destroyed, so the wait comes ahead of the deletes. The
// replay's context must still be current.
StateReplay::~StateReplay() {
    // Every draw done before its objects go.
    glFinish();
}

// Returns false when nothing was drawn. The objects are looked up or built first, since building
// them changes bindings, and the draw's own bindings are set after that.
bool StateReplay::Draw(const DrawState& s) {
    // A program deleted since the recording is not made again by binding its name.
    if (!glIsProgram(s.program)) return false;
    const Objects::Target& target = _objects->TargetFor(s);
    if (!target.complete) return false;
    GLuint textures[DrawState::UNITS] = {};
    // Format 0 marks a unit that had no texture; it keeps name 0, which also unbinds what an
    // earlier draw left there.
    for (int u = 0; u < DrawState::UNITS; ++u)
        if (s.textures[u].format) textures[u] = _objects->TextureFor(s.textures[u]);
    const GLuint vao = _objects->ArrayFor(s);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, 8, 8);
    // Sends the whole state, as there is no record of what this context has. Apply would compare
    // with the attached context's record and change it; glUseProgram is called directly below for
    // the same reason.
    internal::SendState(s.state);
    glUseProgram(s.program);
    glBindVertexArray(vao);
    for (int u = 0; u < DrawState::UNITS; ++u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        glBindTexture(GL_TEXTURE_2D, textures[u]);
    }
    glActiveTexture(GL_TEXTURE0);
    // Three indices and one instance are enough, as the draw is made for the state behind it and
    // not for its pixels.
    if (s.instanced) glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    else glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    // GL keeps a deleted program while some context uses it; letting go here allows a later delete
    // to take effect.
    glUseProgram(0);
    glBindVertexArray(0);
    return true;
}

}  // namespace engine::gpu
