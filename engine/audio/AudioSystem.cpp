/*
 * Keeps the state of every playing sound in a table of voices and mirrors each change to an output
 * backend. Play fills a slot and returns an id of index and generation; the other calls look that
 * id up through Find and do nothing once the voice has ended. Advance, run at the start of each
 * frame, moves the play positions and releases finished voices, so sounds end on time even with
 * the null backend. The slot index doubles as the backend's slot number, so the two must stay in
 * step.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "detail/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

// One slot of the table, reused by later sounds. The generation tells them apart: it goes up on
// release, so ids from an earlier use no longer match.
struct AudioSystem::Voice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1, pitch = 1;
    bool loop = false;
    VoiceState state = VoiceState::Stopped;
    double time = 0;
    uint32_t generation = 1;
    nlohmann::json traceFields;
};

namespace {
const bool g_installed = [] {
    Runtime::RegisterModule("audio", [](Runtime& rt) {
        // A window opens its device at once so the first sound does not wait for it.
        if (!rt.options().headless) rt.Service<AudioSystem>();
        rt.AddHook(FramePhase::BeginFrame, [] {
            // Unscaled time keeps sounds at normal speed when game time is slowed or stopped.
            // FindService does the lookup so that a run which has not used audio skips the call.
            if (auto* a = Runtime::Get().FindService<AudioSystem>()) a->Advance(Time::unscaledDeltaTime());
        }, -50);
    });
    return true;
}();

// Replaces NaN and infinity, which would otherwise spread into play positions and gains.
float Sanitize(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

AudioSystem::AudioSystem() {
    AudioOptions o;
    // Must be set before Open, which reads it to decide on a device.
    _headless = Runtime::Get().options().headless;
    o.mute = Runtime::Get().options().mute;
    Open(o);
}

AudioSystem::~AudioSystem() {
    for (size_t i = 0; i < _voices.size(); ++i)
        if (_voices[i].state != VoiceState::Stopped) _backend->Stop(static_cast<int>(i));
}

AudioSystem& AudioSystem::Get() { return Runtime::Get().Service<AudioSystem>(); }

// Can be called while sounds play: the old backend is stopped and dropped, then each live voice
// starts on the new one at its tracked position. Voice ids stay valid throughout.
void AudioSystem::Open(const AudioOptions& options) {
    if (_backend)
        for (size_t i = 0; i < _voices.size(); ++i)
            if (_voices[i].state != VoiceState::Stopped) _backend->Stop(static_cast<int>(i));
    _backend.reset();
    _options = options;
    _options.maxVoices = std::max(_options.maxVoices, 1);
    // Auto opens a device only outside headless mode; asking for OpenAL by name tries it in either
    // case.
    bool wantDevice = _options.device == AudioDeviceKind::OpenAL || (_options.device == AudioDeviceKind::Auto && !_headless);
    if (wantDevice) {
        std::string error;
        _backend = detail::CreateOpenALBackend(_options.deviceName, _options.maxVoices, error);
        if (!_backend) Log::Warningf("audio: {}; sounds play silently", error);
    }
    // From here on _backend is never null, which the other methods rely on when they call it
    // unchecked.
    if (!_backend) _backend = detail::CreateNullBackend();
    _backend->SetMasterGain(OutputGain());
    for (size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (v.state == VoiceState::Stopped) continue;
        int slot = static_cast<int>(i);
        _backend->Start(slot, v.clip, v.time, v.volume, v.pitch, v.loop);
        // Start always begins playback, so a voice that should be silent is paused right after it.
        if (v.state == VoiceState::Paused || _paused) _backend->Pause(slot);
    }
}

bool AudioSystem::isNullDevice() const { return _backend->isNull(); }
std::string AudioSystem::deviceName() const { return _backend->name(); }

// Muting leaves _masterVolume untouched, so unmuting brings back the volume last set, including
// one set while muted.
float AudioSystem::OutputGain() const { return _options.mute ? 0.0f : _masterVolume; }

void AudioSystem::SetMuted(bool mute) {
    _options.mute = mute;
    _backend->SetMasterGain(OutputGain());
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::max(Sanitize(volume, 1.0f), 0.0f);
    _backend->SetMasterGain(OutputGain());
}

// The global pause does not touch the voices' own state: a Playing voice stays Playing and only
// its backend slot is held. Voices paused one by one are skipped, so they remain paused when the
// global pause ends.
void AudioSystem::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    for (size_t i = 0; i < _voices.size(); ++i) {
        if (_voices[i].state != VoiceState::Playing) continue;
        if (paused)
            _backend->Pause(static_cast<int>(i));
        else
            _backend->Resume(static_cast<int>(i));
    }
}

// Returns nullptr for an empty id, an index outside the table, a stopped voice or an older
// generation. The pointer must not be kept across Play, which may grow the table and move its
// voices.
AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
    if (!id || id.index >= _voices.size()) return nullptr;
    Voice& v = _voices[id.index];
    return v.generation == id.generation && v.state != VoiceState::Stopped ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const { return const_cast<AudioSystem*>(this)->Find(id); }

void AudioSystem::TraceVoice(const char* event, const Voice& v, const char* reason) const {
    if (!Trace::active()) return;
    nlohmann::json f = nlohmann::json::object();
    f["clip"] = v.clip ? v.clip->name() : std::string();
    f["pitch"] = v.pitch;
    f["volume"] = v.volume;
    if (std::string_view(event) == "audio.play") f["loop"] = v.loop;
    if (reason) f["reason"] = reason;
    // Merged last, so a caller's field replaces a standard one of the same name.
    if (v.traceFields.is_object()) f.update(v.traceFields);
    Trace::Event(event, std::move(f));
}

// Returns an empty id when the clip is missing or empty, or when all voices are busy; a playing
// sound is never cut off to make room. Released slots are reused before the table grows.
VoiceId AudioSystem::Play(const VoiceDef& def) {
    if (!def.clip || def.clip->samples() == 0) return {};
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else if (_voices.size() < static_cast<size_t>(_options.maxVoices)) {
        index = static_cast<uint32_t>(_voices.size());
        _voices.emplace_back();
    } else {
        return {};
    }
    Voice& v = _voices[index];
    v.clip = def.clip;
    v.volume = std::max(Sanitize(def.volume, 1.0f), 0.0f);
    v.pitch = std::max(Sanitize(def.pitch, 1.0f), 0.0f);
    v.loop = def.loop;
    v.time = std::clamp(def.startTime, 0.0, static_cast<double>(def.clip->length()));
    v.state = VoiceState::Playing;
    v.traceFields = def.traceFields;
    ++_active;
    int slot = static_cast<int>(index);
    _backend->Start(slot, v.clip, v.time, v.volume, v.pitch, v.loop);
    // A sound started during the global pause waits at its start position until SetPaused(false).
    if (_paused) _backend->Pause(slot);
    TraceVoice("audio.play", v);
    return {index, v.generation};
}

// Takes a reference into _voices, because the slot index is worked out from its address. The trace
// comes first, while the clip's name is still there.
void AudioSystem::Release(Voice& v, const char* reason) {
    auto index = static_cast<uint32_t>(&v - _voices.data());
    TraceVoice("audio.stop", v, reason);
    _backend->Stop(static_cast<int>(index));
    v.state = VoiceState::Stopped;
    v.clip.reset();
    v.traceFields = nullptr;
    v.time = 0;
    // Invalidates ids already handed out for this slot. On wrap-around 0 is skipped, so no voice
    // carries generation 0.
    if (++v.generation == 0) v.generation = 1;
    --_active;
    _free.push_back(index);
}

void AudioSystem::Stop(VoiceId id) {
    if (Voice* v = Find(id)) Release(*v, "stop");
}

void AudioSystem::Pause(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->state != VoiceState::Playing) return;
    v->state = VoiceState::Paused;
    _backend->Pause(static_cast<int>(id.index));
    TraceVoice("audio.pause", *v);
}

void AudioSystem::Resume(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->state != VoiceState::Paused) return;
    v->state = VoiceState::Playing;
    // During the global pause only the state changes; SetPaused(false) then resumes this voice
    // with the others.
    if (!_paused) _backend->Resume(static_cast<int>(id.index));
    TraceVoice("audio.resume", *v);
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) {
        // A non-finite value keeps the current volume, whereas Play falls back to 1.
        v->volume = std::max(Sanitize(volume, v->volume), 0.0f);
        _backend->SetGain(static_cast<int>(id.index), v->volume);
    }
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) {
        v->pitch = std::max(Sanitize(pitch, v->pitch), 0.0f);
        _backend->SetPitch(static_cast<int>(id.index), v->pitch);
    }
}

void AudioSystem::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) {
        v->loop = loop;
        _backend->SetLoop(static_cast<int>(id.index), loop);
    }
}

void AudioSystem::SetTime(VoiceId id, double seconds) {
    if (Voice* v = Find(id)) {
        v->time = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, static_cast<double>(v->clip->length()));
        _backend->SetTime(static_cast<int>(id.index), v->time);
    }
}

VoiceState AudioSystem::state(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->state : VoiceState::Stopped;
}
double AudioSystem::time(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->time : 0.0;
}
float AudioSystem::volume(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->volume : 0.0f;
}
float AudioSystem::pitch(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->pitch : 0.0f;
}
bool AudioSystem::loop(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->loop;
}
const AudioClip* AudioSystem::clip(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->clip.get() : nullptr;
}

// Adds the coming stereo output to `out` without moving any voice. 0.5 s at 48000 Hz is 24000
// frames, or 48000 floats. Existing content is kept and added to, so the caller clears the buffer
// if it wants this mix alone. Sums are not limited to -1..1.
void AudioSystem::MixAhead(double seconds, int rate, std::vector<float>& out) const {
    size_t frames = seconds > 0 && rate > 0 ? static_cast<size_t>(std::llround(seconds * rate)) : 0;
    if (out.size() < frames * 2) out.resize(frames * 2, 0.0f);
    if (_paused) return;
    for (const Voice& v : _voices) {
        if (v.state != VoiceState::Playing || !v.clip || v.clip->samples() <= 0) continue;
        const AudioClip& c = *v.clip;
        const std::vector<int16_t>& d = c.data();
        const int ch = c.channels() >= 2 ? 2 : 1;
        const double length = c.samples();
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 mixed at 44100 Hz moves 0.5
        // frames each time.
        const double step = v.pitch * c.frequency() / rate;
        const float gain = v.volume * _masterVolume / 32768.0f;
        double p = v.time * c.frequency();
        for (size_t i = 0; i < frames; ++i, p += step) {
            if (p >= length) {
                if (!v.loop) break;
                p = std::fmod(p, length);
            }
            // Blends two neighbouring frames: position 2.25 takes three quarters of frame 2 and
            // one quarter of frame 3. After the last frame a loop blends into frame 0, while a
            // single play repeats the last frame.
            size_t a = static_cast<size_t>(p), b = a + 1 < static_cast<size_t>(length) ? a + 1 : (v.loop ? 0 : a);
            float t = static_cast<float>(p - static_cast<double>(a));
            auto at = [&](size_t frame, int channel) { return static_cast<float>(d[frame * c.channels() + channel]); };
            float l = at(a, 0) + (at(b, 0) - at(a, 0)) * t;
            float r = ch == 2 ? at(a, 1) + (at(b, 1) - at(a, 1)) * t : l;
            out[2 * i] += l * gain;
            out[2 * i + 1] += r * gain;
        }
    }
}

void AudioSystem::Advance(double seconds) {
    if (!_paused && seconds > 0) {
        // Release only marks the slot and adds it to _free, so the table keeps its size and can be
        // walked meanwhile.
        for (Voice& v : _voices) {
            if (v.state != VoiceState::Playing) continue;
            double length = v.clip->length();
            v.time += seconds * v.pitch;
            if (v.time < length) continue;
            // The overshoot is kept so loops do not drift: a 2 s clip at 1.9 s advanced by 0.2 s
            // continues at 0.1 s, not at 0.
            if (v.loop && length > 0)
                v.time = std::fmod(v.time, length);
            else
                Release(v, "end");
        }
    }
    // Runs even while paused, so the backend's housekeeping goes on.
    _backend->Update();
}

}  // namespace engine
