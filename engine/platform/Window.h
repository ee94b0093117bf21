#pragma once
// Window: the SDL2 window with its GLES 3 context (the screen is its drawable).
#include <memory>
#include <string>

#include "FrameFences.h"
#include "engine/platform/GLContext.h"

namespace engine {

class Runtime;

struct WindowDef {
    std::string title = "Hayfield";
    int width = 540, height = 960;  // window size in screen units; portrait by default
    int msaa = 4;
    bool vsync = true;
    bool resizable = true;
};

class Window final : public GLContext {
public:
    // nullptr (and *error) when no display or no GLES 3 context is available.
    static std::unique_ptr<Window> Create(const WindowDef& def, std::string* error = nullptr);
    ~Window() override;

    // Hands input to Input, focus changes to Runtime::SetPaused, a close request to Runtime::Quit.
    void PollEvents(Runtime& runtime);

    bool MakeCurrent() override;
    void Present() override;
    int width() const override { return _drawW; }
    int height() const override { return _drawH; }
    unsigned framebuffer() const override { return 0; }
    bool offscreen() const override { return false; }

private:
    Window() = default;
    void UpdateDrawableSize();
    void* _window = nullptr;
    void* _context = nullptr;
    FrameFences _fences;
    int _drawW = 0, _drawH = 0, _winW = 0, _winH = 0;
};

}  // namespace engine
