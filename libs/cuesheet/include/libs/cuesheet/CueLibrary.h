#pragma once
// CueLibrary: the cue-sheet library of the current runtime — global limits, categories, and the
// controllers that play sheets' cues.
//
//   CueLibrary::Setup(settings, [](const CueSheet&) {});
//   auto cues = CueLibrary::CreateCueController(sheet, 0);
//   if (auto t = cues->Play(3)) t->Pause();
#include <functional>
#include <memory>
#include <string>

#include "libs/cuesheet/CueController.h"
#include "libs/cuesheet/CueSheet.h"
#include "libs/cuesheet/LibrarySettings.h"

namespace cuesheet {

class CueLibrary {
public:
    using SheetUnused = std::function<void(const CueSheet&)>;

    // Sets the limits and the callback for a sheet whose last controller was released.
    // Tracks already playing go on.
    static void Setup(const LibrarySettings& settings, SheetUnused onSheetUnused = {});
    static const LibrarySettings& settings();
    // A controller for cue `cueIndex` of `sheet`; nullptr (with an error line) when there is none.
    static std::unique_ptr<CueController> CreateCueController(std::shared_ptr<CueSheet> sheet, int cueIndex);
    // Tracks playing or paused now: all, or those of one category.
    static int playingTrackCount();
    static int playingTrackCount(const std::string& category);
    // Silences every track, playing and later (the player's sound switch); tracks keep their volumes.
    static void SetMuted(bool muted);
    static bool muted();
    // Stops every track of every controller.
    static void StopAll(float fadeSeconds = 0.0f);
};

}  // namespace cuesheet
