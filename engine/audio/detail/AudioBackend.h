#pragma once
// The output behind AudioSystem. AudioSystem keeps every voice's state itself; a backend only
// mirrors the commands into real playback (or, for the null device, drops them).
#include <memory>
#include <string>

namespace engine {

class AudioClip;

namespace detail {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    virtual bool isNull() const { return false; }
    // Starts `slot` on `clip` at `time` seconds into it; a slot already playing is cut off first.
    virtual void Start(int slot, const std::shared_ptr<const AudioClip>& clip, double time, float gain, float pitch,
                       bool loop) = 0;
    virtual void Stop(int slot) = 0;
    virtual void Pause(int slot) = 0;
    virtual void Resume(int slot) = 0;
    virtual void SetGain(int slot, float gain) = 0;
    virtual void SetPitch(int slot, float pitch) = 0;
    virtual void SetLoop(int slot, bool loop) = 0;
    virtual void SetTime(int slot, double time) = 0;
    virtual void SetMasterGain(float gain) = 0;
    // Once per frame, after the voices advanced.
    virtual void Update() {}
};

std::unique_ptr<AudioBackend> CreateNullBackend();
// nullptr with `error` set when no device can be opened. Empty `device`: the system default.
std::unique_ptr<AudioBackend> CreateOpenALBackend(const std::string& device, int maxSources, std::string& error);

}  // namespace detail
}  // namespace engine
