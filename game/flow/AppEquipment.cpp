/*
 * Furnishes the given scene with one object each for master data, audio, scene music, vibration,
 * popups, ads and analytics. Master data is created first. The audio manager is the only part that
 * needs wiring, so its object is assembled switched off and activated once both of its sources are
 * assigned.
 */
#include "game/flow/AppEquipment.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ads/AdBoot.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/audio/NelAudioManager.h"
#include "game/audio/SceneMusic.h"
#include "game/flow/NelPopupManager.h"
#include "game/framework/LocalMasterDataModel.h"
#include "game/haptics/NelVibrateManager.h"

namespace hayfield {

using engine::GameObject;

void BuildAppEquipment(engine::Scene& scene) {
    GameObject::Create("MasterData", &scene)->AddComponent<LocalMasterDataModel>();

    // The sources first, so the manager finds them when it wakes.
    GameObject* music = GameObject::Create("AudioManager", &scene);
    music->SetActive(false);
    // Parenting comes before AddComponent, so the AudioSource joins a hierarchy that is still
    // inactive, and play-on-awake is cleared before anything can wake. Effects play once, while
    // the music source loops.
    auto source = [&](const char* name, bool loop) {
        GameObject* go = GameObject::Create(name, &scene);
        go->transform()->SetParent(music->transform(), false);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetLoop(loop);
        return s;
    };
    auto* manager = music->AddComponent<NelAudioManager>();
    manager->seSource = source("SE", false);
    manager->bgmSource = source("BGM", true);
    music->SetActive(true);
    GameObject::Create("SceneMusic", &scene)->AddComponent<SceneMusic>();

    GameObject::Create("VibrateManager", &scene)->AddComponent<NelVibrateManager>();
    GameObject::Create("PopupManager", &scene)->AddComponent<NelPopupManager>();
    GameObject::Create("AdBoot", &scene)->AddComponent<AdBoot>();
    GameObject::Create("AnalyticsBoot", &scene)->AddComponent<AnalyticsBoot>();
}

}  // namespace hayfield
