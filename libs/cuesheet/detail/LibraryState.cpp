/*
 * Keeps the list of playing tracks, enforces the play limits and runs the fades. Play checks the
 * limits, starts a voice and appends an entry whose id goes into the returned handle; later calls
 * find the entry again by that id. A hook at the start of each frame calls Update, which advances
 * fades and drops entries whose voice has stopped. The runtime's service owns the state, and its
 * destructor clears `alive`, after which Audio() gives nullptr and the methods here turn into
 * no-ops or empty results.
 */
#include "detail/LibraryState.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace cuesheet::detail {

namespace {

// Owned by the runtime; controllers and handles that outlive it find `alive` false.
struct LibraryService {
    LibraryService() {
        state = std::make_shared<LibraryState>();
        state->audio = &engine::AudioSystem::Get();  // made first, so it outlives this service
    }
    // The order matters: once `alive` is false Audio() returns nullptr, and StopWhere could no
    // longer reach the voices.
    ~LibraryService() {
        state->StopWhere(0, 0);
        state->alive = false;
    }
    std::shared_ptr<LibraryState> state;
};

const bool g_installed = [] {
    engine::Runtime::RegisterModule("cuesheet", [](engine::Runtime& rt) {
        // After the audio system has advanced its voices, so ended tracks are seen this frame.
        rt.AddHook(engine::FramePhase::BeginFrame, [] {
            // FindService may come back null, in which case there is no library to update this
            // frame.
            if (auto* s = engine::Runtime::Get().FindService<LibraryService>()) s->state->Update(engine::Time::unscaledDeltaTime());
        }, -40);
    });
    return true;
}();

void TraceRefused(const CueSheet& sheet, int cue, int index, const char* reason) {
    if (!engine::Trace::active()) return;
    engine::Trace::Event("cue.refused", {{"sheet", sheet.name}, {"cue", cue}, {"track", index}, {"reason", reason}});
}

}  // namespace

std::shared_ptr<LibraryState> State() { return engine::Runtime::Get().Service<LibraryService>().state; }

// The pointer goes into `tracks`, so don't keep it across a Play or Reap, which may move or erase
// entries. A track whose voice has ended counts as gone even before it is reaped.
PlayingTrack* LibraryState::Find(uint64_t id) {
    if (!alive) return nullptr;
    engine::AudioSystem* audio = Audio();
    for (auto& t : tracks)
        if (t.id == id) return audio && audio->state(t.voice) != engine::VoiceState::Stopped ? &t : nullptr;
    return nullptr;
}

void LibraryState::Reap() {
    engine::AudioSystem* audio = Audio();
    std::erase_if(tracks, [audio](const PlayingTrack& t) { return !audio || audio->state(t.voice) == engine::VoiceState::Stopped; });
}

// Being const it can't reap, so it skips entries with stopped voices itself. Controller 0 matches
// every track; real ids therefore have to start at 1.
int LibraryState::Count(uint64_t controller) const {
    engine::AudioSystem* audio = Audio();
    if (!audio) return 0;
    return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [&](const PlayingTrack& t) {
        return (controller == 0 || t.controller == controller) && audio->state(t.voice) != engine::VoiceState::Stopped;
    }));
}

// `cue` must already be a valid index into the sheet; only `index` is checked here. An entry is
// added only after a voice was obtained, so a refused play leaves none behind.
std::optional<TrackController> LibraryState::Play(uint64_t controller, const std::shared_ptr<CueSheet>& sheet, int cue,
                                                  int index, bool forceLoop) {
    engine::AudioSystem* audio = alive ? Audio() : nullptr;
    if (!audio) return std::nullopt;
    // The limits below count entries, so ended tracks have to go first or they would still take up
    // places.
    Reap();
    const Cue& c = sheet->cues[static_cast<size_t>(cue)];
    if (index < 0 || static_cast<size_t>(index) >= c.tracks.size()) {
        TraceRefused(*sheet, cue, index, "no such track");
        return std::nullopt;
    }
    const Track& track = c.tracks[static_cast<size_t>(index)];

    std::shared_ptr<engine::AudioClip> clip;
    // A failed load is not cached, so the next play tries again, but the warning appears once per
    // sheet and clip.
    if (!track.clip.empty()) {
        clip = engine::Resources::Cached<engine::AudioClip>(track.clip);
        if (!clip) {
            clip = engine::AudioClip::LoadResource(track.clip);
            if (clip)
                engine::Resources::Store(track.clip, clip);
            else if (warnedClips.insert(sheet->name + "/" + track.clip).second)
                engine::Log::Warningf("cue sheet {}: track {} \"{}\": no clip at \"{}\"", sheet->name, index, track.name, track.clip);
        }
    }
    if (!clip) {
        TraceRefused(*sheet, cue, index, "no clip");
        return std::nullopt;
    }

    // The track's own limit may replace its oldest play; category and global limits only refuse.
    auto sameTrack = [&](const PlayingTrack& t) { return t.sheet == sheet && t.cue == cue && t.track == index; };
    // This loops because a limit can be lowered at run time: with three plays and a new limit of
    // 1, all three are stopped and the new play becomes the only one. Erasing each entry at once,
    // not waiting for Reap, is what brings the count down.
    if (track.limit > 0) {
        while (std::count_if(tracks.begin(), tracks.end(), sameTrack) >= track.limit) {
            if (track.onLimit == LimitPolicy::Refuse) {
                TraceRefused(*sheet, cue, index, "track limit");
                return std::nullopt;
            }
            auto oldest = std::find_if(tracks.begin(), tracks.end(), sameTrack);  // oldest first: plays are appended
            audio->Stop(oldest->voice);
            tracks.erase(oldest);
        }
    }
    // A track whose category isn't in the settings has no category limit. Plays are counted by
    // category name across all sheets.
    if (const Category* cat = settings.FindCategory(track.category); cat && cat->limit > 0) {
        auto n = std::count_if(tracks.begin(), tracks.end(), [&](const PlayingTrack& t) { return t.category == track.category; });
        if (n >= cat->limit) {
            TraceRefused(*sheet, cue, index, "category limit");
            return std::nullopt;
        }
    }
    if (static_cast<int>(tracks.size()) >= settings.maxPlayingTracks) {
        TraceRefused(*sheet, cue, index, "global limit");
        return std::nullopt;
    }

    // A muted play starts at volume 0 while its entry keeps the real volume, so ApplyGains can
    // bring it back after unmuting.
    engine::VoiceId voice = audio->Play({.clip = clip,
                                         .volume = muted ? 0.0f : track.volume,
                                         .pitch = track.pitch,
                                         .loop = track.loop || forceLoop,
                                         .traceFields = {{"sheet", sheet->name}, {"cue", cue}, {"track", index}, {"trackName", track.name}}});
    if (!voice) {
        TraceRefused(*sheet, cue, index, "no free voice");
        return std::nullopt;
    }
    PlayingTrack t;
    t.id = nextId++;
    t.controller = controller;
    t.voice = voice;
    t.sheet = sheet;
    t.cue = cue;
    t.track = index;
    t.category = track.category;
    t.volume = track.volume;
    tracks.push_back(std::move(t));
    // `t` has been moved from, so the id is read from the stored entry. The handle gets a weak
    // pointer and doesn't keep the library alive.
    return TrackController(weak_from_this(), tracks.back().id, cue, index);
}

// A fade can be shortened but not prolonged: with 1.5 s left, a request for 3 s is ignored and one
// for 1 s takes over. A voice that isn't playing, such as a paused one, stops at once. The entry
// stays in `tracks`, which lets StopWhere call this while iterating.
void LibraryState::Stop(PlayingTrack& t, float fadeSeconds) {
    engine::AudioSystem* audio = Audio();
    if (!audio) return;
    if (fadeSeconds > 0 && audio->isPlaying(t.voice)) {
        if (t.fadeLeft <= 0 || fadeSeconds < t.fadeLeft) {
            t.fadeLength = fadeSeconds;
            t.fadeLeft = fadeSeconds;
        }
        return;
    }
    audio->Stop(t.voice);
}

void LibraryState::StopWhere(uint64_t controller, float fadeSeconds) {
    for (auto& t : tracks)
        if (controller == 0 || t.controller == controller) Stop(t, fadeSeconds);
    Reap();
}

void LibraryState::ReleaseController(uint64_t controller, const std::shared_ptr<CueSheet>& sheet) {
    if (!alive) return;
    StopWhere(controller, 0);
    // With two users the first release only lowers the count; the second erases the entry and then
    // reports the sheet as unused.
    auto it = sheetUsers.find(sheet.get());
    if (it == sheetUsers.end() || --it->second > 0) return;
    sheetUsers.erase(it);
    if (onSheetUnused) onSheetUnused(*sheet);
}

void LibraryState::Update(float seconds) {
    engine::AudioSystem* audio = Audio();
    if (!audio) return;
    for (auto& t : tracks) {
        // Paused tracks are skipped, so their fade waits until they resume.
        if (t.fadeLeft <= 0 || !audio->isPlaying(t.voice)) continue;
        t.fadeLeft -= seconds;
        if (t.fadeLeft <= 0)
            audio->Stop(t.voice);
        else
            audio->SetVolume(t.voice, Gain(t));
    }
    Reap();
}

// The fade is linear: volume 0.8 with 0.5 s left of 2 s gives 0.8 * 0.5 / 2 = 0.2.
float LibraryState::Gain(const PlayingTrack& t) const {
    if (muted) return 0.0f;
    return t.fadeLeft > 0 && t.fadeLength > 0 ? t.volume * t.fadeLeft / t.fadeLength : t.volume;
}

void LibraryState::ApplyGains() {
    engine::AudioSystem* audio = Audio();
    if (!audio) return;
    for (auto& t : tracks) audio->SetVolume(t.voice, Gain(t));
}

}  // namespace cuesheet::detail
