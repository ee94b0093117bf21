#pragma once
// TrackController: the handle of one playing track. Copies share the track; every call stays safe
// (and does nothing) once the track has ended, was stopped or its library is gone.
#include <cstdint>
#include <memory>
#include <string>

namespace cuesheet {

namespace detail {
struct LibraryState;
}

enum class TrackState { Stopped, Playing, Paused };

class TrackController {
public:
    void Pause();
    void Resume();
    // Stops at once, or fades out over `fadeSeconds` first.
    void Stop(float fadeSeconds = 0.0f);
    bool IsPlaying() const;  // sounding: started, not paused, not ended
    bool IsPaused() const;
    TrackState state() const;

    // Pitch and volume of this play only; the sheet's track keeps its own.
    void SetPitch(float pitch);
    float pitch() const;
    void SetVolume(float volume);
    float volume() const;
    // What the voice is given now: the volume after a fade-out and the library's mute.
    float gain() const;
    float time() const;  // seconds into the clip

    int cueIndex() const { return _cue; }
    int trackIndex() const { return _track; }

    TrackController(std::weak_ptr<detail::LibraryState> library, uint64_t id, int cue, int track)
        : _library(std::move(library)), _id(id), _cue(cue), _track(track) {}

private:
    std::weak_ptr<detail::LibraryState> _library;
    uint64_t _id;
    int _cue;
    int _track;
};

}  // namespace cuesheet
