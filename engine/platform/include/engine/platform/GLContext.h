#pragma once
// GLContext: the current GLES 3 context, from a window or offscreen (EGL surfaceless, no display
// server needed). Creating one attaches it to Graphics; destroying it detaches it.
#include <memory>
#include <string>

namespace engine {

class GLContext {
public:
    virtual ~GLContext() = default;
    virtual bool MakeCurrent() = 0;
    // Shows the frame (window) or finishes it (offscreen).
    virtual void Present() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Framebuffer that is "the screen" for this context.
    virtual unsigned framebuffer() const = 0;
    virtual bool offscreen() const = 0;
};

struct OffscreenContextDef {
    int width = 540, height = 960;
    int msaa = 4;  // samples of the back buffer (1: none)
};

// nullptr (and *error) when EGL or GLES 3 cannot start.
std::unique_ptr<GLContext> CreateOffscreenContext(const OffscreenContextDef& def, std::string* error = nullptr);
inline std::unique_ptr<GLContext> CreateOffscreenContext(int width, int height, std::string* error = nullptr) {
    return CreateOffscreenContext(OffscreenContextDef{.width = width, .height = height}, error);
}

}  // namespace engine
