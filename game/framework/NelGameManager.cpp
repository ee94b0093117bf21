/*
 * Runs the app-wide setup. Start makes the timer, connects attribution and installs a per-frame
 * hook that applies the frame rate and turns off log echo on a later frame, then removes itself.
 * The stage number is not cached here: each read and write goes straight to PlayerPrefs.
 */
#include "game/framework/NelGameManager.h"

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/GlobalPlayerPrefKey.h"
#include "game/framework/GlobalWord.h"
#include "libs/sdk/attribution/Attribution.h"

namespace hayfield {

void NelGameManager::Reflect(engine::TypeBuilder<NelGameManager>& b) {
    b.Field("IsDontDestroy", &NelGameManager::IsDontDestroy, true);
}
HF_REGISTER_COMPONENT(NelGameManager)

float NelGameManager::GetElapsedGameTime() { return _nelTimer ? _nelTimer->GetElapsedGameTime() : 0.0f; }

int NelGameManager::CurrentStageNum() const { return engine::PlayerPrefs::GetInt(GlobalPlayerPrefKey::CurrentStageNum, 1); }

void NelGameManager::SetCurrentStageNum(int value) { engine::PlayerPrefs::SetInt(GlobalPlayerPrefKey::CurrentStageNum, value); }

void NelGameManager::Start() {
    NelSingletonComponent::Start();
    _nelTimer = std::make_unique<NelTimer>();
    ConnectAttribution();
    InitGameSettings();
}

void NelGameManager::InitGameSettings() {
    int startFrame = engine::Time::frameCount();
    engine::Ref<NelGameManager> self(this);
    auto& runtime = engine::Runtime::Get();
    // The hook id is kept so the hook can remove itself after its one useful run, or OnDestroy can
    // remove it earlier; 0 means none is pending.
    _settingsHook = runtime.AddHook(engine::FramePhase::Routines, [self, startFrame, &runtime] {
        // The captured Ref tests false once the manager is gone, so a late call touches no
        // members.
        if (!self) return;
        // If Start ran on frame 10, calls during frame 10 stop here and the settings are applied
        // from frame 11.
        if (engine::Time::frameCount() <= startFrame) return;
        engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
        engine::Log::SetEcho(false);
        runtime.RemoveHook(self->_settingsHook);
        self->_settingsHook = 0;
    });
}

void NelGameManager::OnApplicationPause(bool paused) {
    if (!paused) OnResume();
}

void NelGameManager::OnResume() { ConnectAttribution(); }

void NelGameManager::OnDestroy() {
    if (_settingsHook) engine::Runtime::Get().RemoveHook(_settingsHook);
    _settingsHook = 0;
}

void NelGameManager::ConnectAttribution() {
    const std::string& key = GlobalWord::AttributionKey();
    if (key.empty()) return;  // the configuration problem was logged when the key was read
    sdk::attribution::Attribution::GetInstance(key).Connect();
}

}  // namespace hayfield
