// Audio cost per frame on the null device: 64 sources playing at once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/Headless.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "libs/cuesheet/CueLibrary.h"

namespace {

constexpr int SOURCES = 64;

// A sine at 22050 samples a second: 0.07 radians a sample comes to about 246 Hz. The peak of 3000
// is under a tenth of the 16-bit range. Half a second makes 11025 samples.
std::shared_ptr<engine::AudioClip> Tone(float seconds) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(3000 * std::sin(0.07 * static_cast<double>(i)));
    return engine::AudioClip::Create("tone", std::move(s), 1, 22050);
}


// A whole headless frame with 64 looping sources whose pitch and volume change every frame.
void BM_Frame64Sources(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the clip handle and the source list.
    engine::Runtime rt(hfbench::HeadlessOptions());
    auto clip = Tone(0.5f);
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < SOURCES; ++i) {
        auto* s = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
        s->SetClip(clip);
        // The clip lasts only half a second; looping keeps the load at 64 sources however many
        // iterations run.
        s->SetLoop(true);
        s->Play();
        sources.push_back(s);
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        for (size_t i = 0; i < sources.size(); ++i) {
            // Adding i shifts each source's phase, so their values differ within a frame. Pitch
            // stays within 0.8 to 1.2 and volume within 0.1 to 0.9, so no source falls silent.
            sources[i]->SetPitch(1.0f + 0.2f * std::sin(t + static_cast<float>(i)));
            sources[i]->SetVolume(0.5f + 0.4f * std::cos(t + static_cast<float>(i)));
        }
        rt.Step();
        benchmark::DoNotOptimize(sources.back()->time());
    }
    state.counters["voices"] = engine::AudioSystem::Get().activeVoices();
}
BENCHMARK(BM_Frame64Sources);

// The audio system's own step over 64 voices, of which short clips end and are played again.
void BM_Advance64Voices(benchmark::State& state) {
    engine::Runtime rt(hfbench::HeadlessOptions());
    engine::AudioSystem& audio = engine::AudioSystem::Get();
    auto clip = Tone(0.1f);
    std::vector<engine::VoiceId> voices(SOURCES);
    for (auto _ : state) {
        // At normal speed a 0.1 second clip lasts about six steps of 1/60 second. Restarts happen
        // inside the timed loop, so their cost is part of the result.
        for (auto& v : voices)
            if (!audio.isPlaying(v)) v = audio.Play({.clip = clip});
        audio.Advance(1.0 / 60.0);
    }
    state.counters["voices"] = audio.activeVoices();
}
BENCHMARK(BM_Advance64Voices);

// 64 cue tracks through the cue-sheet library: play, pause and resume churn with limits checked.
void BM_Cue64Tracks(benchmark::State& state) {
    engine::Runtime rt(hfbench::HeadlessOptions());
    auto sheet = std::make_shared<cuesheet::CueSheet>();
    sheet->name = "Bench";
    cuesheet::Cue cue;
    // This limit and maxPlayingTracks below both equal SOURCES; lowering either would leave less
    // room than the 64 tracks need.
    cue.tracks.push_back({.name = "tone", .clip = "Bench/tone", .loop = true, .limit = SOURCES});
    sheet->cues.push_back(cue);
    // The key must match the track's clip name above, and the clip is stored before the first
    // Play.
    engine::Resources::Store("Bench/tone", Tone(0.5f));
    cuesheet::LibrarySettings settings;
    settings.maxPlayingTracks = SOURCES;
    cuesheet::CueLibrary::Setup(settings);
    auto cues = cuesheet::CueLibrary::CreateCueController(sheet, 0);
    std::vector<std::optional<cuesheet::TrackController>> tracks(SOURCES);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < tracks.size(); ++i) {
            auto& t = tracks[i];
            // The first pass finds every slot empty and plays it. Later, adding i spreads the
            // toggles: 8 of the 64 tracks switch per frame, on frame 2 those with i = 6, 14 and so
            // on to 62, and each track switches every eighth frame.
            if (!t || t->state() == cuesheet::TrackState::Stopped)
                t = cues->Play(0);
            else if ((frame + static_cast<int>(i)) % 8 == 0)
                t->IsPaused() ? t->Resume() : t->Pause();
        }
        rt.Step();
    }
    state.counters["tracks"] = cues->playingCount();
}
BENCHMARK(BM_Cue64Tracks);

}  // namespace
