#include "engine/platform/Application.h"

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/gpu/Device.h"
#include "engine/platform/RenderDefaults.h"
#include "Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screenshot.h"

namespace engine {

namespace {
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// When the engine was loaded: the start that the first frame's time is counted from.
const double g_loaded = Now();
}  // namespace

bool Application::NeedsGL(const ApplicationDef& def) {
    return !def.runtime.headless || def.runtime.render || !def.screenshotPath.empty();
}

Application::Application(ApplicationDef def) : _def(std::move(def)) {
    _def.runtime.render = NeedsGL(_def);
    _runtime = std::make_unique<Runtime>(_def.runtime);
    const RenderDefaults& target = _def.runtime.headless ? CAPTURE_RENDER : WINDOW_RENDER;
    if (_def.msaa <= 0) _def.msaa = target.msaa;
    RenderSettings::SetShadowMapSize(_def.shadowMapSize > 0 ? _def.shadowMapSize : target.shadowMapSize);
    if (!_def.runtime.headless) {
        WindowDef wd{.title = _def.title, .width = _def.runtime.width, .height = _def.runtime.height,
                     .msaa = _def.msaa, .vsync = _def.vsync};
        auto win = Window::Create(wd, &_error);
        if (win) {
            _window = win.get();
            _context = std::move(win);
            Runtime* rt = _runtime.get();
            Window* w = _window;
            // Before Input turns the queued events into this frame's state.
            _runtime->AddHook(FramePhase::Input, [rt, w] { w->PollEvents(*rt); }, -200);
        }
    } else if (_def.runtime.render) {
        _context = CreateOffscreenContext({.width = _def.runtime.width, .height = _def.runtime.height, .msaa = _def.msaa}, &_error);
    }
    if (_def.runtime.render && !_context) {
        _ok = false;
        Log::Errorf("Cannot start rendering: {}", _error);
        return;
    }
    int w = Screen::width(), h = Screen::height();
    Screen::SetSafeArea(_def.hasSafeArea ? _def.safeArea : Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
    _lastTime = Now();
    _nextFrame = _lastTime;
    if (_def.onStart) Runtime::Guard("start", _def.onStart);
}

Application::~Application() {
    // Components free their GL objects while the context still exists.
    _runtime.reset();
    _context.reset();
}

bool Application::StepFrame() {
    if (!_ok) return false;
    if (_window && !_def.fixedStepInWindow) {
        double now = Now();
        float delta = static_cast<float>(std::min(now - _lastTime, 0.1));
        _lastTime = now;
        _runtime->Step(delta > 0 ? delta : 1e-4f);
    } else {
        _runtime->Step(_window ? _def.runtime.frameStep : -1.0f);
    }
    ++_frames;
    bool end = _runtime->quitRequested() || (_def.frames > 0 && _frames >= _def.frames);
    if (!_def.screenshotPath.empty() && !_shotDone &&
        ((_def.screenshotFrame > 0 && _frames == _def.screenshotFrame) || (_def.screenshotFrame <= 0 && end))) {
        _shotDone = true;
        _shotFailed = !Screenshot::Capture(_def.screenshotPath);
        if (_shotFailed) Refusals::Note(_def.screenshotPath, "the screenshot cannot be written");
        if (!_shotFailed) Log::Infof("Screenshot written to {} after frame {}", _def.screenshotPath, _frames);
    }
    if (_def.onFrameRendered && !_def.onFrameRendered()) end = true;
    if (_context) _context->Present();
    if (_frames == 1 && _context && Trace::active()) {
        // How long a start takes to show its first frame, finished ("clock" is the steady clock,
        // for harnesses that time the process from its launch).
        gpu::Finish();
        double now = Now();
        Trace::Event("FirstFrame", {{"ms", (now - g_loaded) * 1e3}, {"clock", now}});
    }
#ifndef __EMSCRIPTEN__
    // In the browser the page's animation frames pace the loop.
    if (_window && !end) {
        int fps = Time::targetFrameRate();
        if (fps > 0) {
            _nextFrame = std::max(_nextFrame + 1.0 / fps, Now() - 0.25);
            double wait = _nextFrame - Now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
#endif
    return !end;
}

bool Application::Finish() {
    if (!_def.screenshotPath.empty() && !_shotDone) {
        // The loop ended before the requested frame: say so rather than leave no file silently.
        Log::Errorf("Screenshot {}: frame {} was never reached ({} frames ran)", _def.screenshotPath, _def.screenshotFrame, _frames);
        _shotFailed = true;
    }
    return !_shotFailed;
}

int Application::Run() {
    if (!_ok) return 1;
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: frames come from its animation callback, and this call never
    // returns (the caller's stack, and all it holds, stays as it is while the page runs).
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<Application*>(self);
            if (!app->StepFrame()) {
                emscripten_cancel_main_loop();
                app->Finish();
            }
        },
        this, 0, 1);
#endif
    while (StepFrame()) {
    }
    return Finish() ? 0 : 1;
}

}  // namespace engine
