#pragma once
// SettingSwitches: the player's sound, music and vibration switches. Their one home is the stored
// settings ("Sound", "Music", "Vibration": 1 on, the default, 0 off), written at once; the
// equipment each one governs listens here and applies a change as it happens. One per runtime:
//     engine::Runtime::Get().Service<SettingSwitches>()
#include <functional>
#include <string>
#include <vector>

namespace hayfield {

enum class SettingSwitch { Sound, Music, Vibration };

class SettingSwitches {
public:
    static bool IsOn(SettingSwitch s);
    // Stores the switch and tells the listeners (only when it changes).
    static void Set(SettingSwitch s, bool on);
    static const std::string& Key(SettingSwitch s);
    static const char* Name(SettingSwitch s);  // "Sound", for labels and logs

    // `fn` runs after any switch changed; returns an id for RemoveListener.
    int AddListener(std::function<void(SettingSwitch, bool)> fn);
    void RemoveListener(int id);

private:
    void Notify(SettingSwitch s, bool on);
    struct Listener {
        int id;
        std::function<void(SettingSwitch, bool)> fn;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

}  // namespace hayfield
