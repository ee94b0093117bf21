/*
 * A handle on one cue of a sheet that forwards to the shared library state. It identifies itself
 * there by its id, and shares ownership of both state and sheet, so neither can disappear while
 * the controller exists.
 */
#include "libs/cuesheet/CueController.h"

#include "engine/core/Log.h"
#include "detail/LibraryState.h"

namespace cuesheet {

CueController::CueController(std::shared_ptr<detail::LibraryState> library, std::shared_ptr<CueSheet> sheet, int cue,
                             uint64_t id)
    : _library(std::move(library)), _sheet(std::move(sheet)), _cue(cue), _id(id) {}

// Hands back the id and sheet that CreateCueController registered.
CueController::~CueController() { _library->ReleaseController(_id, _sheet); }

std::optional<TrackController> CueController::Play(int index, bool forceLoop) {
    return _library->Play(_id, _sheet, _cue, index, forceLoop);
}

std::optional<TrackController> CueController::Play(const std::string& trackName, bool forceLoop) {
    int index = cue().IndexOf(trackName);
    if (index < 0) {
        engine::Log::Warningf("cue sheet {}: cue {} has no track \"{}\"", _sheet->name, _cue, trackName);
        return std::nullopt;
    }
    return Play(index, forceLoop);
}

void CueController::StopAll(float fadeSeconds) {
    if (_library->alive) _library->StopWhere(_id, fadeSeconds);
}

// The track index is checked but _cue is not, as CreateCueController has already checked it. The
// pointer leads into the shared sheet, so changes reach every controller using that sheet.
Track* CueController::track(int index) const {
    auto& tracks = _sheet->cues[static_cast<size_t>(_cue)].tracks;
    return index >= 0 && static_cast<size_t>(index) < tracks.size() ? &tracks[static_cast<size_t>(index)] : nullptr;
}

int CueController::playingCount() const { return _library->alive ? _library->Count(_id) : 0; }

}  // namespace cuesheet
