#include "libs/cuesheet/CueSheet.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "libs/cuesheet/detail/JsonReader.h"

namespace cuesheet {

namespace {

Track ReadTrack(const nlohmann::json& j, const std::string& where) {
    detail::JsonReader r(j, where);
    r.RequireObject({"name", "clip", "volume", "pitch", "loop", "limit", "onLimit", "category", "note"});
    Track t;
    t.name = r.String("name", "", true);
    if (t.name.empty()) r.Fail("name", "must not be empty");
    t.clip = r.String("clip", "");
    t.volume = r.Number("volume", 1.0f, 0.0f, 4.0f);
    t.pitch = r.Number("pitch", 1.0f, 0.0f, 16.0f, true);
    t.loop = r.Bool("loop", false);
    t.limit = r.Integer("limit", 0, 0);
    std::string policy = r.String("onLimit", "refuse");
    if (policy == "refuse")
        t.onLimit = LimitPolicy::Refuse;
    else if (policy == "replaceOldest")
        t.onLimit = LimitPolicy::ReplaceOldest;
    else
        r.Fail("onLimit", "\"" + policy + "\" is not one of \"refuse\", \"replaceOldest\"");
    t.category = r.String("category", "");
    t.note = r.String("note", "");
    return t;
}

Cue ReadCue(const nlohmann::json& j, const std::string& where) {
    detail::JsonReader r(j, where);
    r.RequireObject({"name", "tracks", "note"});
    Cue c;
    c.name = r.String("name", "");
    if (!r.Has("tracks")) r.Fail("tracks", "missing");
    const auto& tracks = r.At("tracks");
    if (!tracks.is_array()) r.Fail("tracks", "expected a list of tracks, got " + detail::JsonReader::Show(tracks));
    std::set<std::string> names;
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string place = r.Place("tracks[" + std::to_string(i) + "]");
        c.tracks.push_back(ReadTrack(tracks[i], place));
        if (!names.insert(c.tracks.back().name).second)
            throw detail::JsonError(place + ".name: \"" + c.tracks.back().name + "\" is used by an earlier track of this cue");
    }
    return c;
}

const bool g_loader = [] {
    engine::Resources::RegisterLoader<CueSheet>(
        {".json"}, [](const std::string& full, const std::string&) { return CueSheet::Load(full); }, "CueSheet");
    return true;
}();

}  // namespace

namespace detail {
nlohmann::json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonError(path + ": cannot be read");
    try {
        return nlohmann::json::parse(in, nullptr, true, false);
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError(path + ": not valid JSON: " + e.what());
    }
}
}  // namespace detail

int Cue::IndexOf(const std::string& trackName) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == trackName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CueSheet> CueSheet::Parse(const nlohmann::json& j, const std::string& source, std::string& error) {
    try {
        detail::JsonReader r(j, "");
        r.RequireObject({"name", "cues", "note"});
        auto sheet = std::make_shared<CueSheet>();
        sheet->name = r.String("name", std::filesystem::path(source).stem().string());
        if (!r.Has("cues")) r.Fail("cues", "missing");
        const auto& cues = r.At("cues");
        if (!cues.is_array()) r.Fail("cues", "expected a list of cues, got " + detail::JsonReader::Show(cues));
        for (size_t i = 0; i < cues.size(); ++i) sheet->cues.push_back(ReadCue(cues[i], "cues[" + std::to_string(i) + "]"));
        return sheet;
    } catch (const detail::JsonError& e) {
        error = source + ": " + e.what();
        return nullptr;
    }
}

std::shared_ptr<CueSheet> CueSheet::Load(const std::string& path) {
    std::string error;
    std::shared_ptr<CueSheet> sheet;
    try {
        sheet = Parse(detail::ReadJsonFile(path), path, error);
    } catch (const detail::JsonError& e) {
        error = e.what();
    }
    if (!sheet) engine::Log::Error("cue sheet refused: " + error);
    return sheet;
}

}  // namespace cuesheet
