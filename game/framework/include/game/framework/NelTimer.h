#pragma once
// NelTimer: lap reads of the game clock.
namespace hayfield {

class NelTimer {
public:
    // Start of the current lap in game-clock seconds (0 when the timer is made).
    float CurrentGameTime() const { return _currentGameTime; }
    void SetCurrentGameTime(float t) { _currentGameTime = t; }
    // Seconds since the lap start; the next lap starts now.
    float GetElapsedGameTime();

private:
    float _currentGameTime = 0;
};

}  // namespace hayfield
