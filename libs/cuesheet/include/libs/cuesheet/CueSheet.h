#pragma once
// CueSheet: a sheet asset of cues, each a list of tracks (JSON, see assets/Data/CueSheet.json).
// Tracks are plain data: a game may change a track (its pitch, say) at run time and later plays use it.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace cuesheet {

// What a full limit does to a new play: refuse it, or stop the oldest play that holds the limit.
enum class LimitPolicy { Refuse, ReplaceOldest };

struct Track {
    std::string name;
    std::string clip;            // asset path without extension ("SE/hit"); empty: a silent slot
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    int limit = 0;               // concurrent plays of this track; 0: no limit of its own
    LimitPolicy onLimit = LimitPolicy::Refuse;
    std::string category;        // a category of the library settings; empty: none
    std::string note;            // for authors; not used at run time
};

struct Cue {
    std::string name;
    std::vector<Track> tracks;
    // Index of the first track with this name, or -1.
    int IndexOf(const std::string& trackName) const;
};

class CueSheet {
public:
    std::string name;
    std::vector<Cue> cues;

    // Reads a sheet file; nullptr with an error line naming the file, the place and the fault.
    static std::shared_ptr<CueSheet> Load(const std::string& path);
    // Reads a sheet from JSON; nullptr with `error` set ("source: cues[0].tracks[2].pitch: ...").
    static std::shared_ptr<CueSheet> Parse(const nlohmann::json& j, const std::string& source, std::string& error);
};

}  // namespace cuesheet
