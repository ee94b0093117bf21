/*
 * Plays AudioSystem's voices through OpenAL, with one source per slot and one buffer per clip.
 * Start creates the source on first use, uploads the clip if it has no buffer yet and plays it;
 * the other commands act only on sources that exist. Sources are kept for reuse until the backend
 * goes, while Update deletes buffers whose clips are gone. OpenAL calls act on the current
 * context, which CreateOpenALBackend sets before building the object.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "detail/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine::detail {

namespace {

class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* device, ALCcontext* context, int maxSources, std::string deviceName)
        : _device(device), _context(context), _maxSources(maxSources), _deviceName(std::move(deviceName)) {}

    // The order matters: a buffer still attached to a source cannot be deleted, so sources go
    // first. The context must be current for both steps, then released before it is destroyed, and
    // the device closes last.
    ~OpenALBackend() override {
        alcMakeContextCurrent(_context);
        for (auto& s : _slots)
            if (s.source) {
                alSourceStop(s.source);
                alSourcei(s.source, AL_BUFFER, 0);
                alDeleteSources(1, &s.source);
            }
        for (auto& [id, b] : _buffers) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    std::string name() const override { return "openal:" + _deviceName; }

    void Start(int slot, const std::shared_ptr<const AudioClip>& clip, double time, float gain, float pitch,
               bool loop) override {
        Slot* s = Get(slot, true);
        if (!s || !clip) return;
        ALuint buffer = BufferFor(clip);
        if (!buffer) return;
        // OpenAL refuses a new buffer on a source that is playing or paused, so it is stopped
        // first.
        alSourceStop(s->source);
        alSourcei(s->source, AL_BUFFER, static_cast<ALint>(buffer));
        s->clip = clip;
        alSourcef(s->source, AL_GAIN, std::max(gain, 0.0f));
        alSourcef(s->source, AL_PITCH, ClampPitch(pitch));
        alSourcei(s->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Set before playing, so that the sound begins at this offset instead of jumping there.
        alSourcef(s->source, AL_SEC_OFFSET, static_cast<ALfloat>(time));
        alSourcePlay(s->source);
    }
    void Stop(int slot) override {
        if (Slot* s = Get(slot, false)) {
            alSourceStop(s->source);
            // Detaching the buffer lets Update delete it later, and dropping the clip makes Resume
            // ignore this slot.
            alSourcei(s->source, AL_BUFFER, 0);
            s->clip.reset();
        }
    }
    void Pause(int slot) override {
        if (Slot* s = Get(slot, false)) alSourcePause(s->source);
    }
    void Resume(int slot) override {
        if (Slot* s = Get(slot, false); s && s->clip) alSourcePlay(s->source);
    }
    void SetGain(int slot, float gain) override {
        if (Slot* s = Get(slot, false)) alSourcef(s->source, AL_GAIN, std::max(gain, 0.0f));
    }
    void SetPitch(int slot, float pitch) override {
        if (Slot* s = Get(slot, false)) alSourcef(s->source, AL_PITCH, ClampPitch(pitch));
    }
    void SetLoop(int slot, bool loop) override {
        if (Slot* s = Get(slot, false)) alSourcei(s->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void SetTime(int slot, double time) override {
        if (Slot* s = Get(slot, false)) alSourcef(s->source, AL_SEC_OFFSET, static_cast<ALfloat>(time));
    }
    // The listener's gain scales every source, so the gains of single slots need no update.
    void SetMasterGain(float gain) override { alListenerf(AL_GAIN, std::max(gain, 0.0f)); }

    void Update() override {
        // Buffers of clips that nobody holds any more are released now and then.
        if (++_frames % 120 != 0) return;
        // Runs on every 120th call, about every 2 seconds at 60 frames per second. A clip on a
        // slot is held by that slot, so its buffer cannot be deleted while attached.
        for (auto it = _buffers.begin(); it != _buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = _buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Slot {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    // The weak pointer lets a clip be freed although its data is on the device; its expiry marks
    // the buffer for deletion.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    // OpenAL needs a pitch above zero, so 0 plays at 0.01.
    static float ClampPitch(float p) { return std::clamp(p, 0.01f, 16.0f); }

    // Only Start passes create; for the others a slot without a source gives nullptr and the
    // command is dropped. A returned pointer holds only until a later Start grows _slots.
    Slot* Get(int slot, bool create) {
        if (slot < 0 || slot >= _maxSources) return nullptr;
        if (static_cast<size_t>(slot) >= _slots.size()) {
            if (!create) return nullptr;
            _slots.resize(static_cast<size_t>(slot) + 1);
        }
        Slot& s = _slots[static_cast<size_t>(slot)];
        if (!s.source && create) {
            // Clears an older error, so the check below sees only the result of alGenSources.
            alGetError();
            alGenSources(1, &s.source);
            if (alGetError() != AL_NO_ERROR) {
                s.source = 0;
                if (!_warnedSources) Log::Warning("audio: the device has no more sources; some sounds stay silent");
                _warnedSources = true;
                return nullptr;
            }
            // The game's sounds are not placed in space: every source sits on the listener.
            alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s.source, AL_POSITION, 0, 0, 0);
        }
        return s.source ? &s : nullptr;
    }

    // Looks up by id rather than address, since a new clip may be placed where a freed one was.
    // Returns 0 for an empty clip or refused data; a refusal is not remembered, so the next Start
    // tries again.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = _buffers.find(clip->id()); it != _buffers.end()) return it->second.buffer;
        if (clip->data().empty()) return 0;
        ALuint b = 0;
        alGetError();
        alGenBuffers(1, &b);
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // OpenAL copies the samples, so the buffer does not depend on the clip's memory
        // afterwards. The size is in bytes: 44100 stereo frames are 88200 values and 176400 bytes.
        alBufferData(b, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)),
                     clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            Log::Warningf("audio clip {}: the device refused its data", clip->name());
            return 0;
        }
        _buffers.emplace(clip->id(), Buffer{clip, b});
        return b;
    }

    ALCdevice* _device;
    ALCcontext* _context;
    int _maxSources;
    std::string _deviceName;
    std::vector<Slot> _slots;
    std::unordered_map<uint64_t, Buffer> _buffers;
    int _frames = 0;
    bool _warnedSources = false;
};

}  // namespace

// On success the backend owns the device and context and closes them in its destructor. On failure
// whatever was opened is closed here, and `error` says why.
std::unique_ptr<AudioBackend> CreateOpenALBackend(const std::string& device, int maxSources, std::string& error) {
    ALCdevice* dev = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!dev) {
        error = device.empty() ? "no audio output device" : "audio output device \"" + device + "\" not found";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "the audio output device refused a context";
        return nullptr;
    }
    const ALCchar* deviceName = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    return std::make_unique<OpenALBackend>(dev, ctx, maxSources, deviceName ? deviceName : "default");
}

}  // namespace engine::detail
