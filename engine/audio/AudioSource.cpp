/*
 * Plays a main clip and overlapping one-shots for a game object through voices of the AudioSystem.
 * The source stores its settings and the VoiceId handles; setters save the value, then push it to
 * voices still alive. AudioSystem ignores the handle of a voice that has ended, so a stale one can
 * be passed on without a check. Enabling may start the main clip, while disabling or destroying
 * the source stops everything it started.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

namespace {
// The current runtime's audio system (sources live in scenes, which go before the services).
AudioSystem* System() { return &AudioSystem::Get(); }

nlohmann::json SourceFields(const Component& c) { return {{"source", c.gameObject() ? c.gameObject()->name() : ""}}; }
}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.Property("clip", &AudioSource::clip, &AudioSource::SetClip)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
        .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
        .Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake);
}

// Setting the same clip again leaves it playing. A different one cuts off the main voice but not
// the one-shots, and stays silent until Play.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    if (auto* a = System(); a && _voice) a->Stop(_voice);
    _voice = {};
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::max(volume, 0.0f);
    if (auto* a = System()) {
        a->SetVolume(_voice, Gain());
        // Each one-shot keeps its own scale, so with a Gain() of 0.5 a one-shot started at 0.4
        // ends up at 0.2.
        for (auto& s : _oneShots) a->SetVolume(s.voice, Gain() * s.scale);
    }
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    // Sends Gain() to all voices again; the stored volume stays the same.
    SetVolume(_volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::max(pitch, 0.0f);
    if (auto* a = System()) {
        a->SetPitch(_voice, _pitch);
        for (auto& s : _oneShots) a->SetPitch(s.voice, _pitch);
    }
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (auto* a = System()) a->SetLoop(_voice, _loop);
}

// Restarts from the beginning. The old voice is stopped first, since overwriting its handle would
// leave it sounding out of reach. One-shots play on.
void AudioSource::Play() {
    AudioSystem* a = System();
    if (!a) return;
    a->Stop(_voice);
    _voice = {};
    if (!_clip) return;
    _voice = a->Play({.clip = _clip, .volume = Gain(), .pitch = _pitch, .loop = _loop, .traceFields = SourceFields(*this)});
}

void AudioSource::Stop() {
    AudioSystem* a = System();
    if (!a) return;
    a->Stop(_voice);
    _voice = {};
    for (auto& s : _oneShots) a->Stop(s.voice);
    _oneShots.clear();
}

void AudioSource::Pause() {
    AudioSystem* a = System();
    if (!a) return;
    a->Pause(_voice);
    // Only ended one-shots are dropped; paused ones stay in the list so UnPause can find them.
    PruneOneShots();
    for (auto& s : _oneShots) a->Pause(s.voice);
}

void AudioSource::UnPause() {
    AudioSystem* a = System();
    if (!a) return;
    a->Resume(_voice);
    PruneOneShots();
    for (auto& s : _oneShots) a->Resume(s.voice);
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = System();
    if (!a) return false;
    if (a->isPlaying(_voice)) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [a](const OneShot& s) { return a->isPlaying(s.voice); });
}

float AudioSource::time() const {
    AudioSystem* a = System();
    return a ? static_cast<float>(a->time(_voice)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (auto* a = System()) a->SetTime(_voice, seconds);
}

// Each call gets a voice of its own, so shots overlap. Pruning here keeps the list from growing
// with every shot fired. An empty id, as when all voices are busy, is not recorded.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    AudioSystem* a = System();
    if (!a || !clip) return;
    PruneOneShots();
    float scale = std::max(volumeScale, 0.0f);
    VoiceId v = a->Play({.clip = std::move(clip), .volume = Gain() * scale, .pitch = _pitch, .traceFields = SourceFields(*this)});
    if (v) _oneShots.push_back({v, scale});
}

void AudioSource::PruneOneShots() {
    AudioSystem* a = System();
    std::erase_if(_oneShots, [a](const OneShot& s) { return !a || a->state(s.voice) == VoiceState::Stopped; });
}

// Runs on every enable, so a source switched off and on again starts its clip from the beginning.
void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

HF_REGISTER_COMPONENT(AudioSource)

}  // namespace engine
