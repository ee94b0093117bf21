/*
 * Reads cue sheets from JSON and refuses a faulty one as a whole. Load parses the file and hands
 * the document to Parse, which goes down through cues and tracks. All levels append to one list of
 * problems, so an author sees many faults at once, and a sheet is returned only if that list stays
 * empty. The resource loader for .json files goes through Load.
 */
#include "libs/cuesheet/CueSheet.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Refusals.h"
#include "engine/core/serialize/JsonInput.h"
#include "detail/JsonReader.h"

namespace cuesheet {

using engine::json_input::Fields;
using Need = Fields::Need;

namespace {


// A sheet bigger than this is no hand-made sound set.
constexpr size_t MAX_CUES = 256;
// Applies to each cue, not to the sheet: 256 cues of 1024 tracks would still pass.
constexpr size_t MAX_TRACKS = 1024;

// May return a half-filled track. That does no harm, because each fault is also added to problems,
// and Parse then drops the whole sheet.
Track ReadTrack(const nlohmann::json& j, const std::string& where, std::vector<std::string>& problems) {
    Fields r(j, where, problems);
    Track t;
    if (!r.Object({"name", "clip", "volume", "pitch", "loop", "limit", "onLimit", "category", "note"})) return t;
    if (r.String("name", t.name, Need::Required) && t.name.empty()) r.Fail("name", "must not be empty");
    r.String("clip", t.clip);
    r.Number("volume", t.volume, 0.0f, 4.0f);
    // The range check lets 0 through, as its lower bound is inclusive, so 0 needs a refusal of its
    // own.
    if (r.Number("pitch", t.pitch, 0.0f, 16.0f) && t.pitch <= 0.0f) r.Fail("pitch", "0 is out of range (above 0, at most 16)");
    r.Bool("loop", t.loop);
    r.Integer("limit", t.limit, 0, 1000);
    // The policy used when the key is left out.
    std::string policy = "refuse";
    r.String("onLimit", policy);
    if (policy == "refuse")
        t.onLimit = LimitPolicy::Refuse;
    else if (policy == "replaceOldest")
        t.onLimit = LimitPolicy::ReplaceOldest;
    else
        r.Fail("onLimit", engine::json_input::Brief(policy) + " is not one of \"refuse\", \"replaceOldest\"");
    r.String("category", t.category);
    r.String("note", t.note);
    return t;
}

Cue ReadCue(const nlohmann::json& j, const std::string& where, std::vector<std::string>& problems) {
    Fields r(j, where, problems);
    Cue c;
    if (!r.Object({"name", "tracks", "note"})) return c;
    r.String("name", c.name);
    const nlohmann::json* tracks = r.Array("tracks", MAX_TRACKS, Need::Required);
    if (!tracks) return c;
    std::set<std::string> names;
    for (size_t i = 0; i < tracks->size(); ++i) {
        std::string place = r.Place("tracks[" + std::to_string(i) + "]");
        // Faulty tracks are added as well; the duplicate check below reads the name back from the
        // list.
        c.tracks.push_back(ReadTrack((*tracks)[i], place, problems));
        const std::string& name = c.tracks.back().name;
        // Empty names are skipped, as ReadTrack has already reported them. For "hit", "step",
        // "hit" the problem is placed at tracks[2], the later of the two.
        if (!name.empty() && !names.insert(name).second)
            problems.push_back(place + ": name: " + engine::json_input::Brief(name) + " is used by an earlier track of this cue");
    }
    return c;
}

// The initializer runs for its side effect, registering the loader; the value itself carries no
// information.
const bool g_loader = [] {
    engine::Resources::RegisterLoader<CueSheet>(
        {".json"}, [](const std::string& full, const std::string&) { return CueSheet::Load(full); }, "CueSheet");
    return true;
}();

}  // namespace

namespace detail {
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    return engine::json_input::ParseFile(path, path, out, error);
}

// Puts line breaks between problems only, so a single problem comes back unchanged and an empty
// list gives an empty string.
std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += (all.empty() ? "" : "\n") + p;
    return all;
}
}  // namespace detail

// Exact match, first one wins; -1 when there is none. Parsed cues have unique track names, but
// cues built in code are not checked here.
int Cue::IndexOf(const std::string& trackName) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == trackName) return static_cast<int>(i);
    return -1;
}

// Returns nullptr with every collected problem in error, and logs nothing itself; reporting is up
// to the caller.
std::shared_ptr<CueSheet> CueSheet::Parse(const nlohmann::json& j, const std::string& source, std::string& error) {
    std::vector<std::string> problems;
    Fields r(j, source, problems);
    auto sheet = std::make_shared<CueSheet>();
    if (r.Object({"name", "cues", "note"})) {
        // The file name serves as the default and a "name" key replaces it: "sounds/door.json"
        // becomes "door" unless the document says otherwise.
        sheet->name = std::filesystem::path(source).stem().string();
        r.String("name", sheet->name);
        if (const nlohmann::json* cues = r.Array("cues", MAX_CUES, Need::Required))
            for (size_t i = 0; i < cues->size(); ++i)
                sheet->cues.push_back(ReadCue((*cues)[i], r.Place("cues[" + std::to_string(i) + "]"), problems));
    }
    if (problems.empty()) return sheet;
    error = detail::JoinProblems(problems);
    return nullptr;
}

// Unlike Parse, this reports the refusal itself, in the log and in the engine's list of refusals.
// Callers still have to handle nullptr, which covers both an unreadable file and a faulty sheet.
std::shared_ptr<CueSheet> CueSheet::Load(const std::string& path) {
    std::string error;
    std::shared_ptr<CueSheet> sheet;
    nlohmann::json j;
    if (detail::ReadJsonFile(path, j, error)) sheet = Parse(j, path, error);
    if (!sheet) {
        engine::Log::Error("cue sheet refused: " + error);
        engine::Refusals::Note(path, error);
    }
    return sheet;
}

}  // namespace cuesheet
