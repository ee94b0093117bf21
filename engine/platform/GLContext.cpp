/*
 * Builds a GLES 3 context without any window, on a surfaceless EGL display, and gives it a
 * renderbuffer-backed framebuffer that acts as the screen. CreateOffscreenContext gets the shared
 * display, makes a new context current and hands it to an OffscreenContext, whose Build creates
 * the buffers and connects them to Graphics, the frame fences and the shared-context starter.
 * Screen reads go through Resolve, which turns a multisampled image into a single-sample one.
 * Build issues GL calls at once, so the context must already be current.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gpu/WarmUp.h"
#include "FrameFences.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

// Cores this process may run on besides the calling thread's.
int SpareCores() {
    // The affinity mask counts the cores the scheduler allows, which can be fewer than the machine
    // has: 2 allowed out of 16 gives 1 spare. The fallback may report 0 when the number is
    // unknown, and the max turns the resulting -1 into 0.
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores - 1, 0);
}

// Setup runs on the first call only. A failure is remembered with its text, so later calls report
// the same error without trying EGL again.
EGLDisplay Display(std::string* error) {
    // One display for the process; contexts come and go on it.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    static std::string failure;
    if (!tried) {
        tried = true;
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY) failure = "EGL: no surfaceless platform display";
        else if (!eglInitialize(display, &major, &minor)) {
            failure = fmt::format("EGL: eglInitialize failed (0x{:x})", eglGetError());
            // Clearing the handle makes this call and later ones treat a display that would not
            // initialize as missing.
            display = EGL_NO_DISPLAY;
        }
    }
    if (display == EGL_NO_DISPLAY && error) *error = failure;
    return display;
}

class OffscreenContext final : public GLContext {
public:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = nullptr;
    int w = 0, h = 0, samples = 1;
    // With one sample, resolveFbo and resolveRb stay 0 and fbo serves for both drawing and
    // reading.
    GLuint fbo = 0, colorRb = 0, depthRb = 0, resolveFbo = 0, resolveRb = 0;
    FrameFences fences;

    // The readback callback captures this, so it is removed before the object goes. GL deletes act
    // on the current context, hence the eglMakeCurrent ahead of them.
    ~OffscreenContext() override {
        Graphics::DetachContext();
        Graphics::SetScreenReadback(nullptr);
        if (context != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
            fences.Clear();
            // GL ignores the name 0 when deleting, so a Build that stopped halfway needs no
            // separate cleanup.
            GLuint fbs[2] = {fbo, resolveFbo}, rbs[3] = {colorRb, depthRb, resolveRb};
            glDeleteFramebuffers(2, fbs);
            glDeleteRenderbuffers(3, rbs);
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
    }

    bool Build(std::string* error) {
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A request for 8 samples on a driver that allows 4 gives 4; zero or a negative request
        // gives 1.
        samples = std::max(1, std::min(samples, static_cast<int>(maxSamples)));
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        // A count of 0 means plain single-sample storage, so one call covers both cases. Colour
        // and depth must have equal sample counts or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            if (error) *error = "offscreen framebuffer incomplete";
            return false;
        }
        // GLES cannot read pixels straight from a multisampled framebuffer, so a single-sample
        // twin of the same size and format is made. It has no depth buffer because Resolve copies
        // colour only.
        if (samples > 1) {
            glGenFramebuffers(1, &resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glGenRenderbuffers(1, &resolveRb);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveRb);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb);
        }
        // The resolve setup above may have left its own framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        Graphics::AttachContext(fbo, w, h);
        fences.Attach();
        Graphics::SetScreenReadback([this] { return Resolve(); });
        gpu::SetSharedContextStarter([this](std::function<void(bool)> job) { return StartShared(std::move(job)); }, SpareCores());
        return true;
    }

    // job on a thread of its own with a context sharing this one's objects current
    // (job(false) when it cannot be made).
    std::thread StartShared(std::function<void(bool)> job) {
        // The handles are copied into the lambda, so the new thread reads no members; the base
        // context must still exist when eglCreateContext runs there. The caller owns the returned
        // thread and has to join or detach it.
        return std::thread([display = display, config = config, context = context, job = std::move(job)] {
            const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
            EGLContext shared = eglCreateContext(display, config, context, attribs);
            const bool current = shared != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared);
            // The job runs even without a context, and the shared context lives until the job
            // returns.
            job(current);
            if (shared != EGL_NO_CONTEXT) {
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                eglDestroyContext(display, shared);
            }
            eglReleaseThread();
        });
    }

    GLuint Resolve() {
        if (samples <= 1) return fbo;
        // Reading the screen may happen in the middle of other drawing, so the bound framebuffer
        // is saved. Afterwards both the read and the draw target point to it.
        GLint prev = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
        return resolveFbo;
    }

    bool MakeCurrent() override { return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
    void Present() override { fences.EndFrame(); }
    int width() const override { return w; }
    int height() const override { return h; }
    unsigned framebuffer() const override { return fbo; }
    bool offscreen() const override { return true; }
};

}  // namespace

std::unique_ptr<GLContext> CreateOffscreenContext(const OffscreenContextDef& def, std::string* error) {
    EGLDisplay display = Display(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        if (error) *error = "EGL: GLES API not available";
        return nullptr;
    }
    EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // No matching config leaves count at 0. The context is then created without one, which suits a
    // context that never gets a surface.
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        if (error) *error = fmt::format("EGL: cannot create a GLES 3 context (0x{:x})", eglGetError());
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        if (error) *error = "EGL: surfaceless contexts not supported";
        // Nothing owns ctx until the OffscreenContext exists, so it is destroyed by hand here.
        eglDestroyContext(display, ctx);
        return nullptr;
    }
    auto c = std::make_unique<OffscreenContext>();
    c->display = display;
    c->context = ctx;
    // StartShared creates its contexts with this value, so it must equal the one used for ctx
    // above.
    c->config = count > 0 ? config : EGL_NO_CONFIG_KHR;
    // A renderbuffer with a zero side would make the framebuffer incomplete, so each side is at
    // least 1.
    c->w = std::max(1, def.width);
    c->h = std::max(1, def.height);
    c->samples = def.msaa;
    // On failure the destructor of c releases the context and whatever Build had made.
    if (!c->Build(error)) return nullptr;
    return c;
}

}  // namespace engine
