/*
 * Parses timed input events from JSON and plays them into Input when their frame or game time
 * comes. Parse collects the problems it finds and returns a script only when there are none;
 * LoadFile reads a file and passes its text to Parse. Install hands the entries to a ScriptFeeder
 * that the current runtime keeps as a service. The feeder's hook runs ahead of Input::BeginFrame,
 * so an entry shows up in the state of the very frame in which it falls due. Scripts installed in
 * the same runtime share one feeder.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/JsonInput.h"

namespace engine {

namespace {
// Feeds installed scripts into Input before each frame's input is read. Entries wait in two
// queues sorted by when they fall due, each with a cursor, so a frame looks only at what is due.
struct ScriptFeeder {
    struct Pending {
        InputScript::Entry entry;
        uint64_t order = 0;  // place in the scripts as installed: same-frame events keep it
    };
    struct Queue {
        std::vector<Pending> items;
        // Items before this index have been fed already.
        size_t next = 0;
        bool done() const { return next >= items.size(); }
    };
    Queue byFrame, byTime;
    uint64_t installed = 0;
    std::vector<Pending> due;
    int hook = 0;

    void Add(const std::vector<InputScript::Entry>& entries) {
        // Fed items must go before the sort. Otherwise a new entry for an early frame could land
        // in front of the cursor and never be fed, while a fed one could move behind it and play
        // twice.
        for (Queue* q : {&byFrame, &byTime}) q->items.erase(q->items.begin(), q->items.begin() + static_cast<long>(q->next)), q->next = 0;
        // A frame of 0 or more selects the frame queue; the default of -1 marks an entry timed by
        // the game clock.
        for (const auto& e : entries) (e.frame >= 0 ? byFrame : byTime).items.push_back({e, installed++});
        std::stable_sort(byFrame.items.begin(), byFrame.items.end(),
                         [](const Pending& a, const Pending& b) { return a.entry.frame < b.entry.frame; });
        std::stable_sort(byTime.items.begin(), byTime.items.end(),
                         [](const Pending& a, const Pending& b) { return a.entry.time < b.entry.time; });
    }

    void Feed() {
        int frame = Time::frameCount();
        float t = Time::time();
        due.clear();
        // Testing with >= also catches entries whose frame had passed before the script was
        // installed.
        for (; !byFrame.done() && frame >= byFrame.items[byFrame.next].entry.frame; ++byFrame.next)
            due.push_back(byFrame.items[byFrame.next]);
        // The small slack absorbs float rounding: an entry at 1.5 already fires when the clock
        // reads 1.499995.
        for (; !byTime.done() && t + 1e-5f >= byTime.items[byTime.next].entry.time; ++byTime.next)
            due.push_back(byTime.items[byTime.next]);
        // Merges both queues back into script order. If a frame entry with order 4 and a timed one
        // with order 2 fall due together, the timed one is fed first. Orders are unique, so a
        // plain sort is enough.
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
        for (const auto& p : due) Input::Feed(p.entry.event);
    }
    bool finished() const { return byFrame.done() && byTime.done(); }
};

// What one script may hold: far more than any recorded session, far less than memory.
constexpr size_t MAX_SCRIPT_BYTES = 64u << 20;
constexpr size_t MAX_ENTRIES = 1000000;
// Leaves room in an int for the extra frame that the release of a tap or key adds.
constexpr int MAX_FRAME = 1 << 30;
constexpr float MAX_TIME = 1e9f;
constexpr float MAX_PIXELS = 1e6f;
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& json, const std::string& src, std::string& error) {
    nlohmann::json doc;
    json_input::Limits limits;
    limits.maxBytes = MAX_SCRIPT_BYTES;
    if (!json_input::ParseText(json, src, doc, error, limits)) return std::nullopt;
    // The wrapped form is reduced to its list here, so the rest deals with one shape. The json
    // assignment takes its argument by value, so the list is moved out before the object that held
    // it is replaced.
    if (doc.is_object() && doc.contains("events")) doc = std::move(doc["events"]);
    if (!doc.is_array()) {
        error = fmt::format("{}: the script must be a JSON list of events (or {{\"events\": [...]}})", src);
        return std::nullopt;
    }
    if (doc.size() > MAX_ENTRIES) {
        error = fmt::format("{}: {} events, at most {}", src, doc.size(), MAX_ENTRIES);
        return std::nullopt;
    }
    InputScript script;
    script._entries.reserve(doc.size());
    std::vector<std::string> problems;
    // Stops once 20 problems have been gathered, so a thoroughly wrong file still gives a readable
    // message.
    for (size_t index = 0; index < doc.size() && problems.size() < 20; ++index) {
        json_input::Fields f(doc[index], fmt::format("{}: event {}", src, index), problems);
        if (!f.Object({"frame", "time", "type", "x", "y", "nx", "ny", "button", "key", "finger"})) continue;
        Entry en;
        // When both are present, frame wins and time is not read.
        if (f.Has("frame")) {
            if (!f.Integer("frame", en.frame, 0, MAX_FRAME)) continue;
        } else if (f.Has("time")) {
            if (!f.Number("time", en.time, 0.0f, MAX_TIME)) continue;
        } else {
            f.Fail("", "needs \"frame\" or \"time\"");
            continue;
        }
        std::string type;
        f.String("type", type, json_input::Fields::Need::Required);
        Vector2 pos;
        float v = 0;
        if (f.Number("x", v, -MAX_PIXELS, MAX_PIXELS)) pos.x = v;
        if (f.Number("y", v, -MAX_PIXELS, MAX_PIXELS)) pos.y = v;
        // Read after x and y, so the relative form overrides the pixel one. It is converted with
        // the screen size at parse time: nx 0.5 on a screen 800 wide gives 400, and a later resize
        // does not change it.
        if (f.Number("nx", v, -10.0f, 10.0f)) pos.x = v * static_cast<float>(Screen::width());
        if (f.Number("ny", v, -10.0f, 10.0f)) pos.y = v * static_cast<float>(Screen::height());
        en.event.position = pos;
        f.Integer("button", en.event.button, 0, 2);
        f.Integer("finger", en.event.finger, 0, 1 << 30);
        // Checked only after all the common fields, so one pass can report several mistakes in the
        // same event.
        if (!f.ok()) continue;
        using K = InputEvent::Kind;
        auto needKey = [&]() {
            std::string name;
            if (!f.String("key", name, json_input::Fields::Need::Required)) return false;
            en.event.key = KeyCodeFromName(name);
            // KeyCodeFromName answers None for unknown names, so the name "None" is refused as
            // well.
            if (en.event.key == KeyCode::None) return f.Fail("key", fmt::format("unknown key {}", json_input::Brief(name)));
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
            // One tap becomes two entries: frame 10 gives a press at 10 and a release at 11, time
            // 1.5 gives 1.5 and 1.5001. Timed halves can fall due in the same frame, where their
            // order keeps the press first.
            Entry up = en;
            up.event.kind = K::PointerUp;
            if (up.frame >= 0) up.frame += 1; else up.time += 1e-4f;
            script._entries.push_back(en);
            // The press is stored already; the release goes through the shared push at the end of
            // the loop.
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
        } else {
            f.Fail("type", fmt::format("unknown type {} (move, press, release, tap, key_down, key_up, key, "
                                       "finger_down, finger_move, finger_up)",
                                       json_input::Brief(type)));
            continue;
        }
        script._entries.push_back(en);
    }
    // A single problem rejects the whole script, so half of a recording is never played.
    if (!problems.empty()) {
        error.clear();
        for (auto& p : problems) error += (error.empty() ? "" : "\n") + p;
        return std::nullopt;
    }
    return script;
}

std::optional<InputScript> InputScript::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    // The size limit is applied while reading too, and the path serves as the source name in parse
    // errors.
    if (!json_input::ReadFileText(path, MAX_SCRIPT_BYTES, text, error)) return std::nullopt;
    return Parse(text, path, error);
}

void InputScript::Install() const {
    Runtime& rt = Runtime::Get();
    // Has to be asked before Service creates the feeder. It makes sure that a second script adds
    // entries but no second hook, which would feed twice per frame.
    bool fresh = rt.FindService<ScriptFeeder>() == nullptr;
    ScriptFeeder& feeder = rt.Service<ScriptFeeder>();
    feeder.Add(_entries);
    // The hook holds a reference, so the feeder must stay in place for as long as the hook can
    // run. -200 puts it ahead of BeginFrame at -100.
    if (fresh) feeder.hook = rt.AddHook(FramePhase::Input, [&feeder] { feeder.Feed(); }, -200);
}

bool InputScript::installed() { return Runtime::Get().FindService<ScriptFeeder>() != nullptr; }

// Answers for the shared feeder, not for this script alone: it is true once the entries of all
// scripts installed in the runtime have been fed, and false when none was installed.
bool InputScript::finished() const {
    auto* f = Runtime::Get().FindService<ScriptFeeder>();
    return f && f->finished();
}

}  // namespace engine
