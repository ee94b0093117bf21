/*
 * Plays effects and music on two separate audio sources, each with one clip at a time. Awake
 * applies the Sound and Music switches, then listens for changes and, in developer mode, adds test
 * actions; OnDestroy takes both back. The chosen volumes are kept in fields and written to the
 * source again at each new clip. The clip on the music source also serves as the record of which
 * music is current, and PlayBGM compares names against it.
 */
#include "game/audio/NelAudioManager.h"

#include <fmt/format.h>


#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/DevActions.h"
#include "game/framework/GlobalAudioPath.h"
#include "game/framework/GlobalResourcesPath.h"
#include "game/framework/SettingSwitches.h"

namespace hayfield {

namespace {
// Resource paths use '/' on every platform; the file-name part is what follows the last one.
std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }
// "BGM/home" gives "home"; a path without a slash comes back whole.
std::string FileNamePart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void NelAudioManager::Reflect(engine::TypeBuilder<NelAudioManager>& b) {
    b.Field("IsDontDestroy", &NelAudioManager::IsDontDestroy, true)
        .Field("seSource", &NelAudioManager::seSource)
        .Field("bgmSource", &NelAudioManager::bgmSource);
}
HF_REGISTER_COMPONENT(NelAudioManager)

void NelAudioManager::Awake() {
    NelSingletonComponent::Awake();
    // A duplicate leaves before it registers anything, so its OnDestroy has no listener or action
    // to remove.
    if (IsDuplicate()) return;
    if (!seSource || !bgmSource) {
        engine::Log::Error("NelAudioManager: seSource and bgmSource must be set; nothing will play", this);
        return;
    }
    ApplySwitches();
    engine::Ref<NelAudioManager> self(this);
    // The callback ignores which switch changed and applies both again. The reference is tested
    // first because the manager may be gone by then.
    _switchListener = engine::Runtime::Get().Service<SettingSwitches>().AddListener([self](SettingSwitch, bool) {
        if (self) self->ApplySwitches();
    });
    if (engine::Runtime::Get().options().developerMode) RegisterDevActions();
}

void NelAudioManager::OnDestroy() {
    auto& rt = engine::Runtime::Get();
    if (_switchListener) rt.Service<SettingSwitches>().RemoveListener(_switchListener);
    _switchListener = 0;
    // The actions service is looked up in a way that may yield null, and the removal is then
    // skipped.
    if (auto* actions = rt.FindService<DevActions>())
        for (int id : _devActions) actions->Remove(id);
    _devActions.clear();
}

void NelAudioManager::ApplySwitches() {
    if (seSource) seSource->SetMute(!SettingSwitches::IsOn(SettingSwitch::Sound));
    if (bgmSource) bgmSource->SetMute(!SettingSwitches::IsOn(SettingSwitch::Music));
}

void NelAudioManager::PlaySE(const std::string& seName, bool isLoop) {
    if (!seSource) return;
    auto clip = NelResourceCommon::LoadAudioClip(Join(GlobalResourcesPath::SE, seName), AssetLoadType::Builtin);
    // The clip is loaded before the source is touched, so an unknown name leaves the current
    // effect playing.
    if (!clip) return;
    seSource->Stop();
    seSource->SetClip(std::move(clip));
    seSource->SetVolume(_seVolume);
    seSource->SetLoop(isLoop);
    seSource->Play();
}

void NelAudioManager::StopSE() {
    if (seSource) seSource->Stop();
}

void NelAudioManager::SetSEVolume(float volume) {
    // Stored even without a source, and PlaySE applies it again to each new clip.
    _seVolume = volume;
    if (seSource) seSource->SetVolume(volume);
}

bool NelAudioManager::PlayBGM(const std::string& name, bool isLoop, AssetLoadType loadType) {
    if (!bgmSource) return false;
    std::string path = Join(GlobalResourcesPath::BGM, name);
    const auto& current = bgmSource->clip();
    // With "home" on the source, asking for "home" builds "BGM/home", whose last part matches the
    // clip's name. The call then ends here, and a different isLoop is not applied either.
    if (current && current->name() == FileNamePart(path)) return false;
    bgmSource->SetClip(NelResourceCommon::LoadAudioClip(path, loadType));
    bgmSource->SetVolume(_bgmVolume);
    bgmSource->SetLoop(isLoop);
    bgmSource->Play();
    return true;
}

void NelAudioManager::StopBGM() {
    if (!bgmSource) return;
    bgmSource->Stop();
    bgmSource->SetClip(nullptr);
}

// The clip stays on the source, so PlayBGM with the same name returns false while paused;
// UnPauseBGM is what resumes it.
void NelAudioManager::PauseBGM() {
    if (bgmSource) bgmSource->Pause();
}

void NelAudioManager::UnPauseBGM() {
    if (bgmSource) bgmSource->UnPause();
}

bool NelAudioManager::IsBGMPlaying() const { return bgmSource && bgmSource->isPlaying(); }

void NelAudioManager::SetBgmVolume(float volume) {
    _bgmVolume = volume;
    if (bgmSource) bgmSource->SetVolume(volume);
}

void NelAudioManager::RegisterDevActions() {
    auto& actions = engine::Runtime::Get().Service<DevActions>();
    engine::Ref<NelAudioManager> self(this);
    // Wraps each action with the test for a living manager and keeps its id for OnDestroy. The
    // inner lambda copies self and fn because it runs long after this method's locals are gone.
    auto add = [&](const char* label, std::function<std::string(NelAudioManager&)> fn) {
        _devActions.push_back(actions.Add("Music", label, [self, fn] { return self ? fn(*self) : std::string("no music manager"); }));
    };
    add("Play home", [](NelAudioManager& m) {
        return m.PlayBGM(GlobalAudioPath::BGM::HOME) ? std::string("home started") : std::string("home already on");
    });
    add("Pause", [](NelAudioManager& m) {
        m.PauseBGM();
        return std::string("music paused");
    });
    add("Resume", [](NelAudioManager& m) {
        m.UnPauseBGM();
        return std::string("music resumed");
    });
    add("Stop", [](NelAudioManager& m) {
        m.StopBGM();
        return std::string("music stopped");
    });
    add("Button SE", [](NelAudioManager& m) {
        m.PlaySE(GlobalAudioPath::SE::COMMONBTN);
        return std::string("common_button played");
    });
    // Each button captures its own copy of v, so the one labelled "SE volume 0.5" keeps setting
    // 0.5 after the loop has ended.
    for (float v : {0.0f, 0.5f, 1.0f})
        _devActions.push_back(actions.Add("Music", fmt::format("SE volume {}", v), [self, v] {
            if (!self) return std::string("no music manager");
            self->SetSEVolume(v);
            return fmt::format("SE volume {}", v);
        }));
}

}  // namespace hayfield
