/*
 * Loads the cue library's settings and one cue sheet on Start, then plays the sheet's tracks
 * through a single cue controller. The controller exists only after the sheet has loaded, so the
 * play and stop calls test it first and otherwise do nothing. The Sound switch mutes the library
 * as a whole, and OnDestroy ends the listening.
 */
#include "game/audio/AudioService.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/SettingSwitches.h"
#include "libs/cuesheet/CueLibrary.h"

namespace hayfield {

void AudioService::Reflect(engine::TypeBuilder<AudioService>& b) {
    b.Field("_cueLibrarySettings", &AudioService::_cueLibrarySettings)
        .Field("_cueSheetAsset", &AudioService::_cueSheetAsset);
}

AudioService::~AudioService() = default;

void AudioService::Start() {
    // Applies the switch's present value; the listener below handles later changes.
    cuesheet::CueLibrary::SetMuted(!SettingSwitches::IsOn(SettingSwitch::Sound));
    _switchListener = engine::Runtime::Get().Service<SettingSwitches>().AddListener([](SettingSwitch s, bool on) {
        if (s == SettingSwitch::Sound) cuesheet::CueLibrary::SetMuted(!on);
    });
    const std::string root = engine::Resources::assetRoot();
    auto settings = cuesheet::LibrarySettings::Load(root + "/" + _cueLibrarySettings + ".json");
    // Missing settings do not stop the setup: default-constructed ones take their place.
    cuesheet::CueLibrary::Setup(settings ? *settings : cuesheet::LibrarySettings{}, [](const cuesheet::CueSheet&) {});
    auto sheet = cuesheet::CueSheet::Load(root + "/" + _cueSheetAsset + ".json");
    if (!sheet) return;  // the loader said why; the game goes on silent
    _cueController = cuesheet::CueLibrary::CreateCueController(sheet, 0);
}

void AudioService::OnDestroy() {
    // Zero stands for no listener, as when Start has not run.
    if (_switchListener) engine::Runtime::Get().Service<SettingSwitches>().RemoveListener(_switchListener);
    _switchListener = 0;
}

void AudioService::Play(const std::string& trackName) {
    if (_cueController) _cueController->Play(trackName, false);
}

std::optional<cuesheet::TrackController> AudioService::Play(int index) {
    if (!_cueController) return std::nullopt;
    return _cueController->Play(index, false);
}

void AudioService::Play(int index, float pitch) {
    if (!_cueController) return;
    cuesheet::Track* track = _cueController->track(index);
    // Without a track at this index, no pitch is written and nothing plays.
    if (!track) return;
    track->pitch = pitch;
    Play(index);
}

void AudioService::Stop() {
    if (_cueController) _cueController->StopAll(0.0f);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::AudioService)
