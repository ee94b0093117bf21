#include "engine/gpu/Device.h"

#include "GL.h"

#include <limits>
#include "engine/gpu/WarmUp.h"

namespace engine::gpu {

namespace {
// The context the platform attached. GL makes one context current per thread, whatever runtime
// is running (tests make the context before the runtime, the game after), so this record is the
// process's, not a runtime's; every object and cache made in a context lives in a runtime.
struct ContextRecord {
    bool active = false;
    unsigned generation = 1;
    unsigned screen = 0;
    std::function<unsigned()> reader;
    // What the context has, as the layer last set it; `known` false sends everything next time.
    bool known = false;
    RenderState state;
    float offset[2] = {0, 0};  // sent to glPolygonOffset (kept while the offset is off)
    unsigned framebuffer = 0, program = 0;
    int viewport[4] = {-1, -1, -1, -1};
    PassPacer* pacer = nullptr;
    bool inPass = false;  // a command went to the bound framebuffer since the last pass ended
};
ContextRecord g_context;

void Enable(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

void SendBlend(BlendMode b) {
    switch (b) {
    case BlendMode::Off: break;
    case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
    case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    }
}

GLenum DepthFunc(DepthTest t) {
    switch (t) {
    case DepthTest::Less: return GL_LESS;
    case DepthTest::Equal: return GL_EQUAL;
    case DepthTest::Always: return GL_ALWAYS;
    case DepthTest::LessEqual: break;
    }
    return GL_LEQUAL;
}

// Before every command that renders: the first one of a pass tells the pacer.
void StartPass() {
    if (g_context.inPass) return;
    g_context.inPass = true;
    if (g_context.pacer) g_context.pacer->PassStarting();
}

void Forget() {
    g_context.known = false;
    g_context.program = 0;
    g_context.viewport[0] = -1;
    // Not known either: a new context starts at (0, 0), whatever the last one was sent, and an
    // offset first turned on after the first Apply would otherwise be taken as sent already.
    g_context.offset[0] = g_context.offset[1] = std::numeric_limits<float>::quiet_NaN();
}

// Sends what differs from `c` (everything without it) for the context current on this thread.
void Send(const RenderState& s, const RenderState* known, float* sentOffset) {
    const bool all = !known;
    const RenderState& c = known ? *known : s;
    if (all || s.blend != c.blend) {
        if (all || (s.blend == BlendMode::Off) != (c.blend == BlendMode::Off)) Enable(GL_BLEND, s.blend != BlendMode::Off);
        SendBlend(s.blend);
    }
    if (all || s.cull != c.cull) {
        if (all || (s.cull == CullMode::Off) != (c.cull == CullMode::Off)) Enable(GL_CULL_FACE, s.cull != CullMode::Off);
        if (s.cull != CullMode::Off) glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (all || s.depthTest != c.depthTest) Enable(GL_DEPTH_TEST, s.depthTest);
    if (all || s.depthFunc != c.depthFunc) glDepthFunc(DepthFunc(s.depthFunc));
    if (all || s.depthWrite != c.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || s.alphaToCoverage != c.alphaToCoverage) Enable(GL_SAMPLE_ALPHA_TO_COVERAGE, s.alphaToCoverage);
    if (all || s.polygonOffset != c.polygonOffset) Enable(GL_POLYGON_OFFSET_FILL, s.polygonOffset);
    if (s.polygonOffset && (all || s.offsetFactor != sentOffset[0] || s.offsetUnits != sentOffset[1])) {
        glPolygonOffset(s.offsetFactor, s.offsetUnits);
        sentOffset[0] = s.offsetFactor;
        sentOffset[1] = s.offsetUnits;
    }
    if (all) {
        // Set once per context: the engine never changes these.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}
}  // namespace

void Attach() {
    ++g_context.generation;
    internal::ResetWarmUp();
    g_context.active = true;
    g_context.inPass = false;
    Forget();
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    g_context.framebuffer = static_cast<unsigned>(fbo);
    // Front faces wind clockwise everywhere in the engine; nothing changes it afterwards.
    glFrontFace(GL_CW);
}

void Detach() {
    ++g_context.generation;
    internal::ResetWarmUp();
    g_context.active = false;
    g_context.pacer = nullptr;
    g_context.inPass = false;
    Forget();
}

void SetPassPacer(PassPacer* pacer) { g_context.pacer = pacer; }

void EndPass() {
    if (!g_context.inPass) return;
    g_context.inPass = false;
    if (g_context.pacer) g_context.pacer->PassEnded();
}

bool active() { return g_context.active; }
unsigned generation() { return g_context.active ? g_context.generation : 0; }
void SetScreenFramebuffer(unsigned framebuffer) { g_context.screen = framebuffer; }
unsigned screenFramebuffer() { return g_context.screen; }
void SetScreenReader(std::function<unsigned()> reader) { g_context.reader = std::move(reader); }
unsigned ScreenReadFramebuffer() { return g_context.reader ? g_context.reader() : g_context.screen; }

void Apply(const RenderState& s) {
    if (!g_context.active) return;
    Send(s, g_context.known ? &g_context.state : nullptr, g_context.offset);
    g_context.state = s;
    g_context.known = true;
}

const RenderState& state() { return g_context.state; }

void BindFramebuffer(unsigned framebuffer) {
    if (!g_context.active) return;
    if (framebuffer != g_context.framebuffer) EndPass();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    g_context.framebuffer = framebuffer;
}

unsigned boundFramebuffer() { return g_context.framebuffer; }

void Viewport(int x, int y, int w, int h) {
    int* v = g_context.viewport;
    if (!g_context.active) return;
    if (v[0] == x && v[1] == y && v[2] == w && v[3] == h) return;
    glViewport(x, y, w, h);
    v[0] = x, v[1] = y, v[2] = w, v[3] = h;
}

int Samples() {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples > 1 ? samples : 1;
}

void Clear(bool color, const float rgba[4], bool depth, float depthValue) {
    if (!g_context.active || (!color && !depth) || recording()) return;
    GLbitfield bits = 0;
    if (color) {
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        if (!g_context.state.depthWrite || !g_context.known) {
            RenderState s = g_context.state;
            s.depthWrite = true;
            Apply(s);
        }
        glClearDepthf(depthValue);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    StartPass();
    glClear(bits);
}

void ActiveTextureUnit(int unit) {
    if (g_context.active) glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void BindTexture(int unit, unsigned texture) {
    if (!g_context.active) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void DrawIndexed(int indexCount, size_t firstIndex) {
    if (recording()) return internal::RecordDraw(false, indexCount);
    StartPass();
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
}

void DrawIndexedInstanced(int indexCount, int instances) {
    if (recording()) return internal::RecordDraw(true, indexCount);
    StartPass();
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, instances);
}

void ReadPixels(unsigned framebuffer, int width, int height, uint8_t* out) {
    if (!g_context.active) return;
    const unsigned previous = g_context.framebuffer;
    // Reading waits for what was drawn: the pass so far is done with.
    EndPass();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void Finish() {
    if (g_context.active) glFinish();
}

void ForgetState() {
    if (!g_context.active) return;
    Forget();
    glBindFramebuffer(GL_FRAMEBUFFER, g_context.framebuffer);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

const char* DriverName() { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }
const char* DriverVersion() { return reinterpret_cast<const char*>(glGetString(GL_VERSION)); }

namespace internal {
void UseProgram(unsigned program) {
    if (program == g_context.program) return;
    glUseProgram(program);
    g_context.program = program;
}
void ProgramDeleted(unsigned program) {
    if (program == g_context.program) g_context.program = 0;
}
void SendState(const RenderState& state) {
    float offset[2] = {0, 0};
    Send(state, nullptr, offset);
    glFrontFace(GL_CW);
}
bool StateKnown() { return g_context.active && g_context.known; }
}  // namespace internal

}  // namespace engine::gpu
