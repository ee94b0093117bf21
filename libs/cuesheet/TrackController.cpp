/*
 * Turns a track handle into calls on the audio system. The handle keeps a weak library pointer and
 * an id, so playback calls look the track up afresh through Resolve and do nothing, or report
 * Stopped or 0, when that fails. Pitch, pause and time live in the voice; the volume before fade
 * and mute lives in the library's track entry.
 */
#include "libs/cuesheet/TrackController.h"

#include "detail/LibraryState.h"

namespace cuesheet {

namespace {
struct Resolved {
    detail::PlayingTrack* track = nullptr;
    engine::AudioSystem* audio = nullptr;
    std::shared_ptr<detail::LibraryState> library;
    explicit operator bool() const { return track != nullptr; }
};
// The result holds the library's shared pointer because `track` points into that library's vector.
// A found track implies a non-null `audio`, since Find needs the audio system to return one.
Resolved Resolve(const std::weak_ptr<detail::LibraryState>& weak, uint64_t id) {
    Resolved r;
    r.library = weak.lock();
    if (!r.library) return r;
    r.track = r.library->Find(id);
    if (r.track) r.audio = r.library->Audio();
    return r;
}
}  // namespace

void TrackController::Pause() {
    if (auto r = Resolve(_library, _id)) r.audio->Pause(r.track->voice);
}

void TrackController::Resume() {
    if (auto r = Resolve(_library, _id)) r.audio->Resume(r.track->voice);
}

void TrackController::Stop(float fadeSeconds) {
    if (auto r = Resolve(_library, _id)) r.library->Stop(*r.track, fadeSeconds);
}

TrackState TrackController::state() const {
    auto r = Resolve(_library, _id);
    if (!r) return TrackState::Stopped;
    // Find has already ruled out stopped voices, so whatever is not paused counts as playing.
    return r.audio->state(r.track->voice) == engine::VoiceState::Paused ? TrackState::Paused : TrackState::Playing;
}

bool TrackController::IsPlaying() const { return state() == TrackState::Playing; }
bool TrackController::IsPaused() const { return state() == TrackState::Paused; }

void TrackController::SetPitch(float pitch) {
    if (auto r = Resolve(_library, _id)) r.audio->SetPitch(r.track->voice, pitch);
}

float TrackController::pitch() const {
    auto r = Resolve(_library, _id);
    return r ? r.audio->pitch(r.track->voice) : 0.0f;
}

void TrackController::SetVolume(float volume) {
    auto r = Resolve(_library, _id);
    if (!r) return;
    // Unmuted and halfway through a fade, setting 0.5 stores 0.5 but sends the voice 0.25.
    r.track->volume = std::max(volume, 0.0f);
    r.audio->SetVolume(r.track->voice, r.library->Gain(*r.track));
}

float TrackController::gain() const {
    auto r = Resolve(_library, _id);
    return r ? r.audio->volume(r.track->voice) : 0.0f;
}

float TrackController::volume() const {
    auto r = Resolve(_library, _id);
    return r ? r.track->volume : 0.0f;
}

float TrackController::time() const {
    auto r = Resolve(_library, _id);
    return r ? static_cast<float>(r.audio->time(r.track->voice)) : 0.0f;
}

}  // namespace cuesheet
