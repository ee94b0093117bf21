#include "libs/cuesheet/LibrarySettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "libs/cuesheet/detail/JsonReader.h"

namespace cuesheet {

namespace {
const bool g_loader = [] {
    engine::Resources::RegisterLoader<LibrarySettings>(
        {".json"}, [](const std::string& full, const std::string&) { return LibrarySettings::Load(full); },
        "LibrarySettings");
    return true;
}();
}  // namespace

const Category* LibrarySettings::FindCategory(const std::string& name) const {
    for (auto& c : categories)
        if (c.name == name) return &c;
    return nullptr;
}

std::shared_ptr<LibrarySettings> LibrarySettings::Parse(const nlohmann::json& j, const std::string& source,
                                                        std::string& error) {
    try {
        detail::JsonReader r(j, "");
        r.RequireObject({"maxPlayingTracks", "categories", "note"});
        auto s = std::make_shared<LibrarySettings>();
        s->maxPlayingTracks = r.Integer("maxPlayingTracks", s->maxPlayingTracks, 1);
        if (r.Has("categories")) {
            const auto& list = r.At("categories");
            if (!list.is_array()) r.Fail("categories", "expected a list of categories, got " + detail::JsonReader::Show(list));
            for (size_t i = 0; i < list.size(); ++i) {
                std::string place = "categories[" + std::to_string(i) + "]";
                detail::JsonReader c(list[i], place);
                c.RequireObject({"name", "limit", "note"});
                Category cat{c.String("name", "", true), c.Integer("limit", 0, 0)};
                if (cat.name.empty()) c.Fail("name", "must not be empty");
                if (s->FindCategory(cat.name)) c.Fail("name", "\"" + cat.name + "\" is used by an earlier category");
                s->categories.push_back(std::move(cat));
            }
        }
        return s;
    } catch (const detail::JsonError& e) {
        error = source + ": " + e.what();
        return nullptr;
    }
}

std::shared_ptr<LibrarySettings> LibrarySettings::Load(const std::string& path) {
    std::string error;
    std::shared_ptr<LibrarySettings> s;
    try {
        s = Parse(detail::ReadJsonFile(path), path, error);
    } catch (const detail::JsonError& e) {
        error = e.what();
    }
    if (!s) engine::Log::Error("cue library settings refused: " + error);
    return s;
}

}  // namespace cuesheet
