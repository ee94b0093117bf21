/*
 * Opens an SDL window with a GLES 3 context, shows its frames and turns SDL's event queue into
 * calls on Runtime, Screen, Graphics and Input. Create brings up the video subsystem, the window
 * and the context in that order, and the destructor takes them down in reverse. Window size and
 * drawable size are kept apart because they differ on dense displays; PollEvents uses their ratio
 * to scale pointer positions and refreshes both after a resize.
 */
#include "Window.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "SdlInput.h"
#include "engine/render/Graphics.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowDef& def, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = fmt::format("SDL: {}", SDL_GetError());
        return nullptr;
    }
    // EGL keeps the GL calls of the render module on the same dispatch as the offscreen path.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL reads the GL attributes when it creates the window and the context, so they have to be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, def.msaa > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, def.msaa > 1 ? def.msaa : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (def.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* w = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
    // A display may offer no multisampled format. One retry without it means a request for 4
    // samples can end in a window with none instead of an error.
    if (!w && def.msaa > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
    }
    if (!w) {
        // The error text is fetched before the cleanup, whose SDL calls could replace it.
        if (error) *error = fmt::format("SDL: cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        if (error) *error = fmt::format("SDL: cannot create a GLES 3 context: {}", SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> win(new Window());
    win->_window = w;
    win->_context = ctx;
    win->UpdateDrawableSize();
    // Framebuffer 0 is the window's own back buffer. The sizes passed here come from
    // UpdateDrawableSize, which must run first.
    Graphics::AttachContext(0, win->_drawW, win->_drawH);
    win->_fences.Attach();
    return win;
}

Window::~Window() {
    Graphics::DetachContext();
    // The fences are cleared while the context still exists.
    if (_context) _fences.Clear();
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateDrawableSize() {
    auto* w = static_cast<SDL_Window*>(_window);
    SDL_GL_GetDrawableSize(w, &_drawW, &_drawH);
    SDL_GetWindowSize(w, &_winW, &_winH);
    // Pixels per inch of the drawable: the display's figure, scaled where the drawable is denser
    // than the window's points. Displays that report none keep the default.
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(w);
    // A drawable 1080 wide in a window 540 wide doubles a reported 96 to 192.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * (_winW > 0 ? static_cast<float>(_drawW) / static_cast<float>(_winW) : 1.0f));
}

bool Window::MakeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context)) == 0;
}

void Window::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
    _fences.EndFrame();
}

void Window::PollEvents(Runtime& runtime) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: runtime.Quit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetPaused(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetPaused(false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                // This comparison needs the old _drawW and _drawH, so it comes before
                // UpdateDrawableSize. A safe area that covered the whole old drawable grows or
                // shrinks with it; any other, such as a simulated notch, is left alone.
                Rect oldSafe = Screen::safeArea();
                bool fullSafe = oldSafe == Rect{0, 0, static_cast<float>(_drawW), static_cast<float>(_drawH)};
                UpdateDrawableSize();
                Graphics::SetScreenFramebuffer(0, _drawW, _drawH);
                if (fullSafe) Screen::SetSafeArea({0, 0, static_cast<float>(_drawW), static_cast<float>(_drawH)});
                break;
            }
            default: break;
            }
            break;
        default: {
            // The ratio is taken per event because a resize earlier in the same queue may have
            // changed it. A zero window size falls back to 1 and avoids a division by zero.
            float sx = _winW > 0 ? static_cast<float>(_drawW) / _winW : 1.0f;
            float sy = _winH > 0 ? static_cast<float>(_drawH) / _winH : 1.0f;
            FeedSdlEvent(e, sx, sy, _drawW, _drawH);
            break;
        }
        }
    }
}

}  // namespace engine
