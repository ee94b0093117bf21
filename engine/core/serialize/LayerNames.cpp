/*
 * Maps layer names to numbers and back through a table held by the current runtime. The table is
 * built on first use: built-in names go in first, then a project's Layers.json replaces them if it
 * can be opened. Load checks the whole list in a local array and commits at the end, so a refused
 * file leaves the earlier names in force.
 */
#include "engine/core/serialize/LayerNames.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/JsonInput.h"

namespace engine {

namespace {

constexpr int IGNORE_RAYCAST = 2;  // its place among the built-in names

// One per runtime, read from the runtime's asset root when first asked for.
struct LayerTable {
    std::array<std::string, LayerNames::COUNT> names;
    int ignoreRaycast = IGNORE_RAYCAST;

    LayerTable() {
        SetDefaults();
        std::string path = Resources::assetRoot() + "/ProjectSettings/Layers.json";
        // A project without the file keeps the defaults silently; a file that opens but is
        // malformed is logged and noted.
        if (std::ifstream(path).good()) Load(path);
    }
    void SetDefaults() {
        // Clears leftovers first; slots not named below stay empty, meaning unused.
        names = {};
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        names[8] = "Outline";
        ignoreRaycast = IGNORE_RAYCAST;
    }
    bool Load(const std::string& path) {
        nlohmann::json j;
        std::string error;
        if (!json_input::ParseFile(path, path, j, error)) {
            Log::Error(error);
            Refusals::Note(path, error);
            return false;
        }
        if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array()) {
            Log::Errorf("{}: expected an object with a \"layers\" array of up to 32 names", path);
            Refusals::Note(path, "no \"layers\" list");
            return false;
        }
        const auto& list = j["layers"];
        if (list.size() > static_cast<size_t>(LayerNames::COUNT)) {
            Log::Errorf("{}: layers: {} names given, at most {} layers exist", path, list.size(), LayerNames::COUNT);
            Refusals::Note(path, "more than 32 layers");
            return false;
        }
        std::array<std::string, LayerNames::COUNT> loaded{};
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) {
                Log::Errorf("{}: layers[{}]: expected a name (or \"\" for an unused layer), got {}", path, i,
                            json_input::Brief(list[i]));
                Refusals::Note(path, fmt::format("layers[{}] is not a name", i));
                return false;
            }
            std::string n = list[i].get<std::string>();
            // Repeated names would make NameToLayer ambiguous. Empty entries are exempt, as
            // several layers may be unused.
            for (size_t k = 0; k < i && !n.empty(); ++k)
                if (loaded[k] == n) {
                    Log::Errorf("{}: layers[{}]: \"{}\" is already the name of layer {}", path, i, n, k);
                    Refusals::Note(path, fmt::format("layers[{}] repeats a name", i));
                    return false;
                }
            loaded[i] = std::move(n);
        }
        // Replaces the built-in names instead of merging with them. A list of "Default" and
        // "Player" fills layers 0 and 1 and leaves the other 30 unnamed, "UI" included.
        names = std::move(loaded);
        // The layer follows its name to whatever index the file gives it, and stays -1 when the
        // name is absent.
        ignoreRaycast = -1;
        for (int i = 0; i < LayerNames::COUNT; ++i)
            if (names[static_cast<size_t>(i)] == "Ignore Raycast") ignoreRaycast = i;
        return true;
    }
};

LayerTable& Table() { return Runtime::Get().Service<LayerTable>(); }

}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unused slot.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < COUNT; ++i)
        if (t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// An out-of-range number and an unnamed layer both give an empty string.
std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Table().names[static_cast<size_t>(layer)];
}

int LayerNames::IgnoreRaycastLayer() { return Table().ignoreRaycast; }

bool LayerNames::Load(const std::string& path) { return Table().Load(path); }

}  // namespace engine
