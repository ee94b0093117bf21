#pragma once
// NelGameManager: the app-wide manager kept across scene loads. At start it makes the timer and
// reports install attribution; one frame later it fixes 60 fps and switches the engine log off.
// Every resume from a pause reports attribution again.
#include <memory>

#include "game/framework/NelSingletonComponent.h"
#include "game/framework/NelTimer.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class NelGameManager : public NelSingletonComponent<NelGameManager> {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    // Lap read of the timer (0 before Start).
    float GetElapsedGameTime();
    // The stored stage number, 1 when none is stored.
    int CurrentStageNum() const;
    void SetCurrentStageNum(int value);
    // The timer made at start, or nullptr before.
    NelTimer* Timer() const { return _nelTimer.get(); }

    static void Reflect(engine::TypeBuilder<NelGameManager>& b);
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void InitGameSettings();  // runs its second step one frame after Start
    void OnResume();
    static void ConnectAttribution();

    std::unique_ptr<NelTimer> _nelTimer;
    int _settingsHook = 0;
};

}  // namespace hayfield
