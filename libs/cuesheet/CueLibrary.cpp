/*
 * The static front of the cue library: each call fetches the shared state and works on that.
 * Controllers made here keep a pointer to the same state, so settings, muting and counts are
 * common to them all.
 */
#include "libs/cuesheet/CueLibrary.h"

#include "engine/core/Log.h"
#include "detail/LibraryState.h"

namespace cuesheet {

void CueLibrary::Setup(const LibrarySettings& settings, SheetUnused onSheetUnused) {
    auto s = detail::State();
    s->settings = settings;
    s->onSheetUnused = std::move(onSheetUnused);
}

const LibrarySettings& CueLibrary::settings() { return detail::State()->settings; }

std::unique_ptr<CueController> CueLibrary::CreateCueController(std::shared_ptr<CueSheet> sheet, int cueIndex) {
    if (!sheet) {
        engine::Log::Error("cue library: a cue controller needs a sheet");
        return nullptr;
    }
    if (cueIndex < 0 || static_cast<size_t>(cueIndex) >= sheet->cues.size()) {
        engine::Log::Errorf("cue sheet {}: no cue {} (the sheet has {})", sheet->name, cueIndex, sheet->cues.size());
        return nullptr;
    }
    auto s = detail::State();
    // An unknown category only earns a warning; the controller is still created.
    for (const Track& t : sheet->cues[static_cast<size_t>(cueIndex)].tracks)
        if (!t.category.empty() && !s->settings.FindCategory(t.category))
            engine::Log::Warningf("cue sheet {}: track \"{}\": category \"{}\" is not in the library settings; it has no limit",
                                  sheet->name, t.name, t.category);
    // Users are counted by sheet object, not by name: a first controller makes the count 1, a
    // second on the same object 2, while the same file parsed into another object is counted
    // apart.
    ++s->sheetUsers[sheet.get()];
    uint64_t id = s->nextController++;
    return std::make_unique<CueController>(s, std::move(sheet), cueIndex, id);
}

int CueLibrary::playingTrackCount() { return detail::State()->Count(); }

int CueLibrary::playingTrackCount(const std::string& category) {
    auto s = detail::State();
    // Clear out finished tracks first, or they would still be counted.
    s->Reap();
    int n = 0;
    for (auto& t : s->tracks) n += t.category == category ? 1 : 0;
    return n;
}

void CueLibrary::SetMuted(bool muted) {
    auto s = detail::State();
    s->muted = muted;
    // Setting the flag is not enough for tracks already playing; their gains are applied again
    // here.
    s->ApplyGains();
}

bool CueLibrary::muted() { return detail::State()->muted; }

// Passes 0 where a controller passes its own id.
void CueLibrary::StopAll(float fadeSeconds) { detail::State()->StopWhere(0, fadeSeconds); }

}  // namespace cuesheet
