#pragma once
// CueController: plays the tracks of one cue of a sheet. Releasing it stops its tracks, so a
// controller owned by a scene's component falls silent with its scene.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "libs/cuesheet/CueSheet.h"
#include "libs/cuesheet/TrackController.h"

namespace cuesheet {

namespace detail {
struct LibraryState;
}

class CueController {
public:
    ~CueController();
    CueController(const CueController&) = delete;
    CueController& operator=(const CueController&) = delete;

    // Plays track `index` of the cue (looping when the track loops or `forceLoop`); none when the
    // index is outside the cue, the track has no clip or a limit refuses it.
    std::optional<TrackController> Play(int index, bool forceLoop = false);
    // Plays the first track of that name, as Play(index) does.
    std::optional<TrackController> Play(const std::string& trackName, bool forceLoop = false);
    // Stops every track this controller plays, at once or with a fade-out.
    void StopAll(float fadeSeconds = 0.0f);

    CueSheet& sheet() const { return *_sheet; }
    const std::shared_ptr<CueSheet>& sheetPtr() const { return _sheet; }
    int cueIndex() const { return _cue; }
    const Cue& cue() const { return _sheet->cues[static_cast<size_t>(_cue)]; }
    // The sheet's track at `index` (changes reach later plays), or nullptr.
    Track* track(int index) const;
    int trackCount() const { return static_cast<int>(cue().tracks.size()); }
    // Tracks of this controller playing or paused now.
    int playingCount() const;

    CueController(std::shared_ptr<detail::LibraryState> library, std::shared_ptr<CueSheet> sheet, int cue, uint64_t id);

private:
    std::shared_ptr<detail::LibraryState> _library;
    std::shared_ptr<CueSheet> _sheet;
    int _cue;
    uint64_t _id;
};

}  // namespace cuesheet
