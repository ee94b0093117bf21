#pragma once
// Game clock. Headless runs advance by a fixed step each frame so runs repeat exactly.
namespace engine {

class Time {
public:
    static float deltaTime();          // scaled frame step (fixedDeltaTime inside fixed steps)
    static float unscaledDeltaTime();
    static float time();               // scaled game time since start
    static float unscaledTime();
    static float fixedDeltaTime();     // physics step, 0.02 s
    static float timeScale();
    static void SetTimeScale(float s);
    static int frameCount();
    static float realtimeSinceStartup();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool inFixedTimeStep();

private:
    friend class Runtime;
    struct State {
        float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
        float fixedDeltaTime = 0.02f, timeScale = 1.0f, fixedTime = 0;
        int frameCount = 0, targetFrameRate = 60;
        bool inFixed = false;
        double startReal;  // the clock's start: when the runtime made its time
        State();
    };
    static State& state();
};

}  // namespace engine
