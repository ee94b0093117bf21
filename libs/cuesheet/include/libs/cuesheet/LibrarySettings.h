#pragma once
// LibrarySettings: the cue-sheet library's global limits (JSON, see assets/Data/CueSheetSettings.json).
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace cuesheet {

struct Category {
    std::string name;
    int limit = 0;  // tracks of this category playing at once; 0: no limit
};

struct LibrarySettings {
    int maxPlayingTracks = 32;  // tracks of every sheet playing (or paused) at once
    std::vector<Category> categories;

    const Category* FindCategory(const std::string& name) const;
    // Reads a settings file; nullptr with an error line naming the file, the place and the fault.
    static std::shared_ptr<LibrarySettings> Load(const std::string& path);
    static std::shared_ptr<LibrarySettings> Parse(const nlohmann::json& j, const std::string& source, std::string& error);
};

}  // namespace cuesheet
