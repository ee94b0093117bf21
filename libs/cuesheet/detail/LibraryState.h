#pragma once
// The state behind CueLibrary, CueController and TrackController (one per runtime).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "libs/cuesheet/CueLibrary.h"

namespace cuesheet::detail {

struct PlayingTrack {
    uint64_t id = 0;
    uint64_t controller = 0;
    engine::VoiceId voice;
    std::shared_ptr<CueSheet> sheet;
    int cue = 0;
    int track = 0;
    std::string category;
    float volume = 1.0f;     // of this play, before a fade
    float fadeLength = 0.0f;
    float fadeLeft = 0.0f;   // > 0 while fading out
};

struct LibraryState : std::enable_shared_from_this<LibraryState> {
    LibrarySettings settings;
    CueLibrary::SheetUnused onSheetUnused;
    std::vector<PlayingTrack> tracks;
    std::unordered_map<const CueSheet*, int> sheetUsers;
    std::set<std::string> warnedClips;
    uint64_t nextId = 1;
    uint64_t nextController = 1;
    bool alive = true;  // false once the runtime that owned it has gone
    bool muted = false;  // every track plays on in silence

    // What a track's voice is given: its volume, the fade and the mute applied.
    float Gain(const PlayingTrack& t) const;
    void ApplyGains();

    // The live track with this id whose voice still plays or pauses, else nullptr.
    PlayingTrack* Find(uint64_t id);
    std::optional<TrackController> Play(uint64_t controller, const std::shared_ptr<CueSheet>& sheet, int cue, int index,
                                        bool forceLoop);
    void Stop(PlayingTrack& t, float fadeSeconds);
    void StopWhere(uint64_t controller, float fadeSeconds);  // controller 0: every track
    void ReleaseController(uint64_t controller, const std::shared_ptr<CueSheet>& sheet);
    void Update(float seconds);
    void Reap();
    int Count(uint64_t controller = 0) const;
    // The owning runtime's audio system; nullptr once that runtime has gone.
    engine::AudioSystem* Audio() const { return alive ? audio : nullptr; }
    engine::AudioSystem* audio = nullptr;
};

// The current runtime's state (made on first use).
std::shared_ptr<LibraryState> State();

}  // namespace cuesheet::detail
