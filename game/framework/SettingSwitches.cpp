/*
 * Stores the player's switches in PlayerPrefs and tells listeners about changes. Reads and writes
 * are static, while the listeners live in the runtime's SettingSwitches service, which Set looks
 * up to notify.
 */
#include "game/framework/SettingSwitches.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "game/framework/GlobalPlayerPrefKey.h"

namespace hayfield {

const std::string& SettingSwitches::Key(SettingSwitch s) {
    switch (s) {
        case SettingSwitch::Sound: return GlobalPlayerPrefKey::Sound;
        case SettingSwitch::Music: return GlobalPlayerPrefKey::Music;
        case SettingSwitch::Vibration: break;
    }
    return GlobalPlayerPrefKey::Vibration;
}

const char* SettingSwitches::Name(SettingSwitch s) { return Key(s).c_str(); }

bool SettingSwitches::IsOn(SettingSwitch s) { return engine::PlayerPrefs::GetInt(Key(s), 1) != 0; }

void SettingSwitches::Set(SettingSwitch s, bool on) {
    // An unset switch already reads as on, so the HasKey test lets a first Set to on still store 1
    // and notify.
    if (IsOn(s) == on && engine::PlayerPrefs::HasKey(Key(s))) return;
    // The value is stored before notifying, so a listener that calls IsOn sees the new state.
    engine::PlayerPrefs::SetInt(Key(s), on ? 1 : 0);
    engine::Runtime::Get().Service<SettingSwitches>().Notify(s, on);
}

int SettingSwitches::AddListener(std::function<void(SettingSwitch, bool)> fn) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(fn)});
    return id;
}

void SettingSwitches::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void SettingSwitches::Notify(SettingSwitch s, bool on) {
    // A listener may remove itself (or another) while it runs.
    std::vector<Listener> now = _listeners;
    for (const Listener& l : now) {
        bool live = false;
        // Checking the current list skips a listener removed by an earlier one in this round; one
        // added meanwhile waits for the next change.
        for (const Listener& x : _listeners) live = live || x.id == l.id;
        if (live && l.fn) l.fn(s, on);
    }
}

}  // namespace hayfield
