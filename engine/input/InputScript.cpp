#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Feeds installed scripts into Input before each frame's input is read.
struct ScriptFeeder {
    struct Pending {
        InputScript::Entry entry;
        bool done = false;
    };
    std::vector<Pending> items;
    std::vector<InputEvent> nextFrame;  // second halves of taps and key presses
    int hook = 0;

    void Feed() {
        for (auto& e : nextFrame) Input::Feed(e);
        nextFrame.clear();
        int frame = Time::frameCount();
        float t = Time::time();
        for (auto& p : items) {
            if (p.done) continue;
            const auto& en = p.entry;
            bool due = en.frame >= 0 ? frame >= en.frame : t + 1e-5f >= en.time;
            if (!due) continue;
            p.done = true;
            Input::Feed(en.event);
        }
    }
};

int LineOf(const std::string& text, size_t byte) {
    int line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& json, const std::string& src, std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("{}: line {}: not valid JSON ({})", src, LineOf(json, e.byte), e.what());
        return std::nullopt;
    }
    if (doc.is_object() && doc.contains("events")) doc = doc["events"];
    if (!doc.is_array()) {
        error = fmt::format("{}: the script must be a JSON list of events", src);
        return std::nullopt;
    }
    InputScript script;
    std::vector<std::string> problems;
    int index = 0;
    for (const auto& item : doc) {
        auto where = fmt::format("{}: event {}", src, index++);
        if (!item.is_object()) {
            problems.push_back(where + ": must be an object");
            continue;
        }
        Entry en;
        if (item.contains("frame")) {
            if (!item["frame"].is_number_integer() || item["frame"].get<int>() < 0) {
                problems.push_back(where + ": \"frame\" must be a whole number >= 0");
                continue;
            }
            en.frame = item["frame"].get<int>();
        } else if (item.contains("time")) {
            if (!item["time"].is_number() || item["time"].get<float>() < 0) {
                problems.push_back(where + ": \"time\" must be a number of seconds >= 0");
                continue;
            }
            en.time = item["time"].get<float>();
        } else {
            problems.push_back(where + ": needs \"frame\" or \"time\"");
            continue;
        }
        std::string type = item.value("type", "");
        Vector2 pos;
        auto num = [&](const char* k, float& out) {
            if (!item.contains(k)) return false;
            if (!item[k].is_number()) {
                problems.push_back(fmt::format("{}: \"{}\" must be a number", where, k));
                return false;
            }
            out = item[k].get<float>();
            return true;
        };
        float v = 0;
        if (num("x", v)) pos.x = v;
        if (num("y", v)) pos.y = v;
        if (num("nx", v)) pos.x = v * static_cast<float>(Screen::width());
        if (num("ny", v)) pos.y = v * static_cast<float>(Screen::height());
        en.event.position = pos;
        en.event.button = item.value("button", 0);
        using K = InputEvent::Kind;
        auto needKey = [&]() {
            std::string name = item.value("key", "");
            en.event.key = KeyCodeFromName(name);
            if (en.event.key == KeyCode::None) {
                problems.push_back(fmt::format("{}: unknown key \"{}\"", where, name));
                return false;
            }
            return true;
        };
        if (type == "move") {
            en.event.kind = K::PointerMove;
        } else if (type == "press") {
            en.event.kind = K::PointerDown;
        } else if (type == "release") {
            en.event.kind = K::PointerUp;
        } else if (type == "tap") {
            en.event.kind = K::PointerDown;
            Entry up = en;
            up.event.kind = K::PointerUp;
            if (up.frame >= 0) up.frame += 1; else up.time += 1e-4f;
            script._entries.push_back(en);
            en = up;
        } else if (type == "key_down" || type == "key_up" || type == "key") {
            if (!needKey()) continue;
            en.event.kind = type == "key_up" ? K::KeyUp : K::KeyDown;
            if (type == "key") {
                Entry up = en;
                up.event.kind = K::KeyUp;
                if (up.frame >= 0) up.frame += 1; else up.time += 1e-4f;
                script._entries.push_back(en);
                en = up;
            }
        } else if (type == "finger_down" || type == "finger_move" || type == "finger_up") {
            en.event.kind = type == "finger_down" ? K::FingerDown : type == "finger_up" ? K::FingerUp : K::FingerMove;
            en.event.finger = item.value("finger", 0);
        } else {
            problems.push_back(fmt::format("{}: unknown type \"{}\" (move, press, release, tap, key_down, key_up, key, "
                                           "finger_down, finger_move, finger_up)",
                                           where, type));
            continue;
        }
        script._entries.push_back(en);
    }
    if (!problems.empty()) {
        error.clear();
        for (auto& p : problems) error += (error.empty() ? "" : "\n") + p;
        return std::nullopt;
    }
    return script;
}

std::optional<InputScript> InputScript::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

void InputScript::Install() const {
    Runtime& rt = Runtime::Get();
    bool fresh = rt.FindService<ScriptFeeder>() == nullptr;
    ScriptFeeder& feeder = rt.Service<ScriptFeeder>();
    for (auto& e : _entries) feeder.items.push_back({e, false});
    if (fresh) feeder.hook = rt.AddHook(FramePhase::Input, [&feeder] { feeder.Feed(); }, -200);
}

bool InputScript::finished() const {
    if (!Runtime::exists()) return false;
    auto* f = Runtime::Get().FindService<ScriptFeeder>();
    if (!f) return false;
    for (auto& p : f->items)
        if (!p.done) return false;
    return true;
}

}  // namespace engine
