#pragma once
// AudioSource: a component that plays one clip at a time (plus fire-and-forget one-shots).
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
template <class T>
class TypeBuilder;

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // A new clip stops what the source was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return _volume; }
    void SetVolume(float volume);
    // A muted source plays on in silence; volume() keeps its value.
    bool mute() const { return _mute; }
    void SetMute(bool mute);
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }

    // From the start of the clip, cutting off what this source played.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip (kept while paused, 0 when stopped); setting it seeks.
    float time() const;
    void SetTime(float seconds);
    // Plays `clip` once over whatever else this source plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // The voice of the main clip in AudioSystem (empty when stopped).
    VoiceId voice() const { return _voice; }

    static void Reflect(TypeBuilder<AudioSource>& b);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PruneOneShots();
    float Gain() const { return _mute ? 0.0f : _volume; }
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = true;
    VoiceId _voice;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> _oneShots;
};

}  // namespace engine
