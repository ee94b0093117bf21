#pragma once
// AudioService: the scene's sounds, played by track index of cue 0 of the game's cue sheet. One
// per scene; reached as AudioService::I(). The player's sound switch mutes the cue-sheet library.
#include <memory>
#include <optional>
#include <string>

#include "game/framework/SingletonComponent.h"
#include "libs/cuesheet/CueController.h"
#include "libs/cuesheet/CueSheet.h"
#include "libs/cuesheet/LibrarySettings.h"
#include "libs/cuesheet/TrackController.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class AudioService : public SingletonComponent<AudioService> {
public:
    enum class CueSheetType : int32_t { SE = 0, BGM = 1 };
    static void Reflect(engine::TypeBuilder<AudioService>& b);
    ~AudioService() override;

    void Start() override;
    void OnDestroy() override;
    void Play(const std::string& trackName);
    std::optional<cuesheet::TrackController> Play(int index);
    // Writes the pitch into the sheet's track (later plays keep it), then plays it.
    void Play(int index, float pitch);
    void Stop();

    bool started() const { return _cueController != nullptr; }
    cuesheet::CueController* cueController() const { return _cueController.get(); }

private:
    std::string _cueLibrarySettings = "Data/CueSheetSettings";
    std::string _cueSheetAsset = "Data/CueSheet";
    std::unique_ptr<cuesheet::CueController> _cueController;
    int _switchListener = 0;
};

}  // namespace hayfield
