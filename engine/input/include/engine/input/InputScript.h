#pragma once
// A scripted input source: timed pointer and key events from JSON, fed in by frame or game time.
//
//   [{"frame": 10, "type": "press", "x": 270, "y": 480},
//    {"time": 1.5, "type": "key_down", "key": "R"}, ...]
//
// types: move, press, release, tap (press now, release next frame), key_down, key_up, key (down
// now, up next frame), finger_down / finger_move / finger_up (a touch-screen finger;
// "finger": its id). Positions in pixels from the bottom left; "nx"/"ny" give 0..1 of the screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class InputScript {
public:
    struct Entry {
        int frame = -1;     // fire on this frame number (Time::frameCount), or
        float time = -1.0f; // at this game time
        InputEvent event;
    };
    // Parses a script; on failure returns nullopt and sets `error` to "file: line / entry: what".
    static std::optional<InputScript> Parse(const std::string& json, const std::string& sourceName,
                                            std::string& error);
    static std::optional<InputScript> LoadFile(const std::string& path, std::string& error);

    // Installs the script as an input source of the current runtime (fed each frame before input
    // is read). The runtime keeps it.
    void Install() const;
    const std::vector<Entry>& entries() const { return _entries; }
    // Whether the current runtime has been given a script.
    static bool installed();
    bool finished() const;

private:
    std::vector<Entry> _entries;
};

}  // namespace engine
