/*
 * Reads the cue library's limits from JSON and refuses a file with any fault in it. Load reads the
 * file and hands the JSON to Parse, whose field readers add to one shared problem list instead of
 * stopping at the first fault. Settings come back only when that list stays empty; otherwise the
 * joined problems are logged and noted as a refusal. A .json loader that calls Load is registered
 * during static initialisation.
 */
#include "libs/cuesheet/LibrarySettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Refusals.h"
#include "engine/core/serialize/JsonInput.h"
#include "detail/JsonReader.h"

namespace cuesheet {

namespace {
const bool g_loader = [] {
    engine::Resources::RegisterLoader<LibrarySettings>(
        {".json"}, [](const std::string& full, const std::string&) { return LibrarySettings::Load(full); },
        "LibrarySettings");
    return true;
}();
}  // namespace

// The result points into `categories`, so it lasts only until that vector changes.
const Category* LibrarySettings::FindCategory(const std::string& name) const {
    for (auto& c : categories)
        if (c.name == name) return &c;
    return nullptr;
}

std::shared_ptr<LibrarySettings> LibrarySettings::Parse(const nlohmann::json& j, const std::string& source,
                                                        std::string& error) {
    using engine::json_input::Fields;
    std::vector<std::string> problems;
    Fields r(j, source, problems);
    auto s = std::make_shared<LibrarySettings>();
    if (r.Object({"maxPlayingTracks", "categories", "note"})) {
        r.Integer("maxPlayingTracks", s->maxPlayingTracks, 1, 1000);
        if (const nlohmann::json* list = r.Array("categories", 256)) {
            for (size_t i = 0; i < list->size(); ++i) {
                Fields c((*list)[i], r.Place("categories[" + std::to_string(i) + "]"), problems);
                // A bad entry is skipped but the loop goes on, so one load also reports the faults
                // of later entries.
                if (!c.Object({"name", "limit", "note"})) continue;
                Category cat;
                if (c.String("name", cat.name, Fields::Need::Required) && cat.name.empty()) c.Fail("name", "must not be empty");
                c.Integer("limit", cat.limit, 0, 1000);
                // Checked before the push, or each category would find itself and count as a
                // duplicate.
                if (!cat.name.empty() && s->FindCategory(cat.name))
                    c.Fail("name", engine::json_input::Brief(cat.name) + " is used by an earlier category");
                s->categories.push_back(std::move(cat));
            }
        }
    }
    if (problems.empty()) return s;
    error = detail::JoinProblems(problems);
    return nullptr;
}

std::shared_ptr<LibrarySettings> LibrarySettings::Load(const std::string& path) {
    std::string error;
    std::shared_ptr<LibrarySettings> s;
    nlohmann::json j;
    if (detail::ReadJsonFile(path, j, error)) s = Parse(j, path, error);
    if (!s) {
        engine::Log::Error("cue library settings refused: " + error);
        engine::Refusals::Note(path, error);
    }
    return s;
}

}  // namespace cuesheet
