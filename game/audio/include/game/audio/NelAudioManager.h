#pragma once
// NelAudioManager: the app's music and sound-effect player on two audio sources, kept across
// scene loads. Clips load by name from the "SE" and "BGM" resource folders. The player's sound
// and music switches mute the sources (their volumes stay as they are).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/NelResourceCommon.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

namespace hayfield {

class NelAudioManager : public NelSingletonComponent<NelAudioManager> {
public:
    static void Reflect(engine::TypeBuilder<NelAudioManager>& b);
    void Awake() override;
    void OnDestroy() override;

    // Plays "SE/<seName>" from the start on the effect source, cutting off the effect playing;
    // nothing when there is no such clip.
    void PlaySE(const std::string& seName, bool isLoop = false);
    void StopSE();
    void SetSEVolume(float volume);
    // Plays "BGM/<name>"; false (and no change) when that music is already on the source, playing
    // or paused. A name without a clip leaves the source empty and still returns true.
    bool PlayBGM(const std::string& name, bool isLoop = true, AssetLoadType loadType = AssetLoadType::Builtin);
    // Stops the music and forgets its clip, so the same music can start again.
    void StopBGM();
    void PauseBGM();
    void UnPauseBGM();
    bool IsBGMPlaying() const;
    void SetBgmVolume(float volume);

    float SeVolume() const { return _seVolume; }
    float BgmVolume() const { return _bgmVolume; }
    engine::AudioSource* SESource() const { return seSource.get(); }
    engine::AudioSource* BgmSource() const { return bgmSource.get(); }

    engine::Ref<engine::AudioSource> seSource;
    engine::Ref<engine::AudioSource> bgmSource;

private:
    void ApplySwitches();
    void RegisterDevActions();
    float _seVolume = 1.0f;
    float _bgmVolume = 1.0f;
    int _switchListener = 0;
    std::vector<int> _devActions;
};

}  // namespace hayfield
