/*
 * Gives access to the current runtime's clock, whose state is a service of that runtime.
 * Runtime::Step writes the frame values, so they hold still between steps, while
 * realtimeSinceStartup reads the system's steady clock on each call.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
double NowSeconds() {
    using namespace std::chrono;
    // The steady clock doesn't jump when the system time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Time::State::State() : startReal(NowSeconds()) {}

Time::State& Time::state() { return Runtime::Get().Service<State>(); }

float Time::deltaTime() { return state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::time() { return state().time; }
float Time::unscaledTime() { return state().unscaledTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
float Time::timeScale() { return state().timeScale; }
void Time::SetTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
int Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }
bool Time::inFixedTimeStep() { return state().inFixed; }
// Subtracts as doubles and narrows last, since a float would lose fractions of a second on a large
// clock value.
float Time::realtimeSinceStartup() { return static_cast<float>(NowSeconds() - state().startReal); }

}  // namespace engine
