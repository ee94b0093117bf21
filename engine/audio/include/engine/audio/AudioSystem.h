#pragma once
// AudioSystem: the runtime's audio output and the state of every playing voice.
// Voices advance by the frames' unscaled time on every device, so the null device (headless runs,
// tests, no hardware) reports exactly what a real device would be playing.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
namespace detail {
class AudioBackend;
}

enum class AudioDeviceKind { Auto, Null, OpenAL };
enum class VoiceState { Stopped, Playing, Paused };

struct AudioOptions {
    AudioDeviceKind device = AudioDeviceKind::Auto;  // Auto: null when headless, else OpenAL
    std::string deviceName;                          // OpenAL device; empty: the system default
    bool mute = false;                               // output gain 0; voices keep their state
    int maxVoices = 128;
};

// Generational handle of one voice; a stale handle reads as stopped.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no voice
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

struct VoiceDef {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    double startTime = 0;          // seconds into the clip
    nlohmann::json traceFields;    // added to this voice's trace events (object or null)
};

class AudioSystem {
public:
    AudioSystem();  // options from the current runtime (headless, --mute)
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current runtime's audio system (created on first use).
    static AudioSystem& Get();

    // (Re)opens the output; with no device, one warning and the null device. Voices carry over.
    void Open(const AudioOptions& options);
    const AudioOptions& options() const { return _options; }
    bool isNullDevice() const;
    std::string deviceName() const;

    void SetMuted(bool mute);
    bool muted() const { return _options.mute; }
    void SetMasterVolume(float volume);
    float masterVolume() const { return _masterVolume; }
    // Holds every voice where it stands (application in the background) without changing their states.
    void SetPaused(bool paused);
    bool paused() const { return _paused; }

    // Starts a voice; an empty id when there is no clip or every voice is busy.
    VoiceId Play(const VoiceDef& def);
    void Stop(VoiceId v);
    void Pause(VoiceId v);
    void Resume(VoiceId v);
    void SetVolume(VoiceId v, float volume);
    void SetPitch(VoiceId v, float pitch);
    void SetLoop(VoiceId v, bool loop);
    void SetTime(VoiceId v, double seconds);

    VoiceState state(VoiceId v) const;
    bool isPlaying(VoiceId v) const { return state(v) == VoiceState::Playing; }
    double time(VoiceId v) const;       // seconds into the clip; 0 when stopped
    float volume(VoiceId v) const;
    float pitch(VoiceId v) const;
    bool loop(VoiceId v) const;
    const AudioClip* clip(VoiceId v) const;
    int activeVoices() const { return _active; }  // playing or paused

    // Adds the next `seconds` of every playing voice, as a device would play them from now, to
    // `out` (interleaved stereo floats at `rate`, grown as needed). The output's mute does not
    // apply: this is the game's own mix, for a recording of it.
    void MixAhead(double seconds, int rate, std::vector<float>& out) const;
    // Advances every playing voice by `seconds` of game time; clips that end stop. The frame loop
    // calls it at the start of each frame.
    void Advance(double seconds);

private:
    struct Voice;
    Voice* Find(VoiceId v);
    const Voice* Find(VoiceId v) const;
    void Release(Voice& v, const char* reason);
    void TraceVoice(const char* event, const Voice& v, const char* reason = nullptr) const;
    float OutputGain() const;

    AudioOptions _options;
    std::unique_ptr<detail::AudioBackend> _backend;
    std::vector<Voice> _voices;
    std::vector<uint32_t> _free;
    int _active = 0;
    float _masterVolume = 1.0f;
    bool _paused = false;
    bool _headless = true;
};

}  // namespace engine
