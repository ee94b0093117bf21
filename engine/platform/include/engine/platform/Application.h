#pragma once
// Application: owns the Runtime and the window or offscreen context, runs the frame loop and
// writes the screenshot. Windowed frames follow the clock (paced to Time::targetFrameRate);
// headless frames advance by the fixed step. Headless without a screenshot and without `render`
// creates no GL at all.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/GLContext.h"

namespace engine {

class Window;

struct ApplicationDef {
    RuntimeOptions runtime;          // headless, render, width / height, frame step, asset root...
    std::string title = "Hayfield";
    int frames = 0;                  // frames to run; 0: until Runtime::Quit (or the window closes)
    std::string screenshotPath;      // empty: none
    int screenshotFrame = 0;         // after this frame (1 = the first); 0: the last frame
    int msaa = 0;                    // 0: the target's default (RenderDefaults.h)
    int shadowMapSize = 0;           // 0: the target's default
    bool vsync = true;
    bool hasSafeArea = false;        // simulate a notch: the safe area in pixels, origin bottom left
    Rect safeArea;
    std::function<void()> onStart;   // after the runtime and any context exist (load the first scene)
    // Video capture: runs after each frame is drawn, before it is shown; false ends the run.
    std::function<bool()> onFrameRendered;
    bool fixedStepInWindow = false;  // windowed frames also advance by runtime.frameStep
};

class Application {
public:
    explicit Application(ApplicationDef def);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False when a needed window or context could not start (see error()).
    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }
    Runtime& runtime() { return *_runtime; }
    GLContext* context() { return _context.get(); }
    bool rendering() const { return _context != nullptr; }

    // Runs to the end; 0 on success, 1 when the start or the screenshot failed.
    int Run();
    // One frame; false once the loop should end.
    bool StepFrame();
    // Whether these settings draw anything (a window, a screenshot or `render`).
    static bool NeedsGL(const ApplicationDef& def);

private:
    bool Finish();
    ApplicationDef _def;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<GLContext> _context;
    Window* _window = nullptr;
    bool _ok = true, _shotDone = false, _shotFailed = false;
    std::string _error;
    int _frames = 0;
    double _lastTime = 0, _nextFrame = 0;
};

}  // namespace engine
