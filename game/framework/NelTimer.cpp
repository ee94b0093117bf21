/*
 * Works as a lap timer: each call returns the time since the previous one.
 */
#include "game/framework/NelTimer.h"

#include "engine/core/Time.h"

namespace hayfield {

float NelTimer::GetElapsedGameTime() {
    float now = engine::Time::time();
    float elapsed = now - _currentGameTime;
    _currentGameTime = now;
    return elapsed;
}

}  // namespace hayfield
