/*
 * Turns mouse recordings into JSON text and back, moves that text to and from disk, and converts
 * recordings into input scripts. Write and Parse are a pair: Write emits the two sample lists, and
 * Parse accepts them only if each key, type and time order holds. Parse's helpers throw Problem at
 * the first fault, and Parse turns it into an error string, so callers see no Problem exception.
 * WriteFileAtomically and ReadFile handle plain text and know nothing of the format. ToInputScript
 * merges both lists into one timeline of move, press and release events.
 */
#include "game/input/RecordingDocument.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/serialize/JsonInput.h"
#include "game/input/MouseMoveRecorderInputStrategy.h"

namespace hayfield::recording {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;

namespace {
// Floats written in their shortest form (0.25, not 0.25000000372529), which read back exactly.
ordered Num(float v) { return std::stod(fmt::format("{}", v)); }
ordered Vec(engine::Vector2 v) {
    ordered o = ordered::object();
    o["x"] = Num(v.x);
    o["y"] = Num(v.y);
    return o;
}

// Carries the message from a nested helper straight to the catch in Parse, which puts the source's
// name in front.
struct Problem {
    std::string what;
};

// A long session recorded every frame stays far below this.
engine::json_input::Limits DocumentLimits() {
    // 64u << 20 is 67,108,864 bytes, or 64 MiB; the other limits keep their defaults.
    engine::json_input::Limits l;
    l.maxBytes = 64u << 20;
    return l;
}

// The result refers into obj, so obj must outlive it. The where text is the place shown in the
// message, such as ClickRecords[3].
const nlohmann::json& Key(const nlohmann::json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) throw Problem{fmt::format("{}: \"{}\" is missing", where, key)};
    return *it;
}
// JSON numbers can exceed what a float holds, so a value that ToFloat refuses is an error, not an
// infinity in the records.
float Number(const nlohmann::json& obj, const char* key, const std::string& where) {
    const auto& v = Key(obj, key, where);
    if (!v.is_number()) throw Problem{fmt::format("{}.{}: expected a number, got {}", where, key, engine::json_input::Brief(v))};
    float f = 0;
    if (!engine::json_input::ToFloat(v, f))
        throw Problem{fmt::format("{}.{}: {} is out of range", where, key, engine::json_input::Brief(v))};
    return f;
}
engine::Vector2 Vector(const nlohmann::json& obj, const char* key, const std::string& where) {
    const auto& v = Key(obj, key, where);
    std::string place = fmt::format("{}.{}", where, key);
    if (!v.is_object()) throw Problem{fmt::format("{}: expected an object with \"x\" and \"y\", got {}", place, v.dump())};
    return {Number(v, "x", place), Number(v, "y", place)};
}
const nlohmann::json& List(const nlohmann::json& doc, const char* key) {
    const auto& v = Key(doc, key, "the document");
    if (!v.is_array()) throw Problem{fmt::format("{}: expected a list of samples, got {}", key, v.type_name())};
    return v;
}
// A sample time: a number >= 0 and not below the previous sample's.
float Time(const nlohmann::json& item, const std::string& where, float previous) {
    // Callers start previous at 0. Equal times pass: 0.5, 0.5, 0.7 is accepted, while 0.5, 0.4 is
    // refused. Replay depends on this order, because it only steps forward through the list.
    float t = Number(item, "Time", where);
    if (t < 0) throw Problem{fmt::format("{}.Time: {} is negative", where, t)};
    if (t < previous) throw Problem{fmt::format("{}.Time: {} comes before the previous sample's {}", where, t, previous)};
    return t;
}
}  // namespace

// The ordered JSON type keeps keys in the order they are inserted, so the same records give the
// same text.
std::string Write(const MouseRecords& records) {
    ordered doc = ordered::object();
    ordered clicks = ordered::array();
    for (const auto& c : records.ClickRecords) {
        ordered o = ordered::object();
        o["Time"] = Num(c.Time);
        o["IsLeftDown"] = c.IsLeftDown;
        clicks.push_back(std::move(o));
    }
    ordered moves = ordered::array();
    for (const auto& m : records.MoveRecords) {
        ordered o = ordered::object();
        o["Time"] = Num(m.Time);
        o["Viewport"] = Vec(m.Viewport);
        o["FixedPosition"] = Vec(m.FixedPosition);
        moves.push_back(std::move(o));
    }
    doc["ClickRecords"] = std::move(clicks);
    doc["MoveRecords"] = std::move(moves);
    return doc.dump() + "\n";
}

// On failure the result is empty and error says where and why; samples read before the fault are
// dropped with r.
std::optional<MouseRecords> Parse(const std::string& text, const std::string& source, std::string& error) {
    nlohmann::json doc;
    if (!engine::json_input::ParseText(text, source, doc, error, DocumentLimits())) return std::nullopt;
    try {
        if (!doc.is_object()) throw Problem{fmt::format("expected a JSON object, got {}", doc.type_name())};
        MouseRecords r;
        const auto& clicks = List(doc, "ClickRecords");
        float previous = 0;
        for (size_t i = 0; i < clicks.size(); ++i) {
            std::string where = fmt::format("ClickRecords[{}]", i);
            const auto& item = clicks[i];
            if (!item.is_object()) throw Problem{where + ": expected an object, got " + item.dump()};
            MouseClickRecord c;
            c.Time = previous = Time(item, where, previous);
            const auto& down = Key(item, "IsLeftDown", where);
            if (!down.is_boolean()) throw Problem{fmt::format("{}.IsLeftDown: expected true or false, got {}", where, down.dump())};
            c.IsLeftDown = down.get<bool>();
            r.ClickRecords.push_back(c);
        }
        const auto& moves = List(doc, "MoveRecords");
        // Each list has its own time order, so the check starts again from 0; otherwise the first
        // move would be compared with the last click.
        previous = 0;
        for (size_t i = 0; i < moves.size(); ++i) {
            std::string where = fmt::format("MoveRecords[{}]", i);
            const auto& item = moves[i];
            if (!item.is_object()) throw Problem{where + ": expected an object, got " + item.dump()};
            MouseMoveRecord m;
            m.Time = previous = Time(item, where, previous);
            m.Viewport = Vector(item, "Viewport", where);
            m.FixedPosition = Vector(item, "FixedPosition", where);
            r.MoveRecords.push_back(m);
        }
        return r;
    } catch (const Problem& p) {
        error = fmt::format("{}: {}", source, p.what);
        return std::nullopt;
    }
}

// A cheap question about shape only: the text must parse as an object that has ClickRecords. Parse
// can still refuse it, for instance when MoveRecords is missing.
bool LooksLikeDocument(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    return engine::json_input::ParseText(text, "-", doc, error, DocumentLimits()) && doc.is_object() &&
           doc.contains("ClickRecords");
}

// Writes a temporary file and renames it over the target, so a reader sees the old content or the
// new, not a mixture. If a step before the rename fails, an existing target keeps its old content.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    fs::path target(path);
    std::error_code ec;
    // A bare file name has no parent path; ec then stays clear and the file goes into the working
    // directory.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = fmt::format("{}: cannot make its folder ({})", path, ec.message());
        return false;
    }
    // The temporary file sits beside the target because rename cannot cross file systems. The
    // process id keeps two processes saving to the same path from sharing it.
    std::string tmp = fmt::format("{}.tmp-{}", path, ::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("{}: cannot be written ({})", path, std::strerror(errno));
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    // write may take only part of the text, so the loop goes on from where it stopped. A call
    // interrupted by a signal is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so the name never points at a half-written file after a crash.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Saved before close, which may overwrite errno; a close error counts only if nothing failed
    // earlier.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = fmt::format("{}: cannot be written ({})", path, std::strerror(err));
    }
    return ok;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // Checked first because on some systems a stream opens a folder without complaint and fails
    // only when it is read.
    if (fs::is_directory(path, ec)) {
        error = fmt::format("{}: is a folder, not a file", path);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace hayfield::recording

namespace hayfield::recording {

namespace {
// The pointer at time t, as a move replay would place it: between the samples around t.
engine::Vector3 PositionAt(const std::vector<MouseMoveRecord>& moves, float t) {
    using M = MouseMoveRecorderInputStrategy;
    // Without move samples the pointer is taken to be at the origin.
    if (moves.empty()) return {};
    size_t i = 0;
    while (i + 1 < moves.size() && moves[i + 1].Time <= t) ++i;
    engine::Vector3 here = M::FixedPositionToMousePosition(moves[i].FixedPosition);
    if (i + 1 == moves.size()) return here;
    float span = moves[i + 1].Time - moves[i].Time;
    // With samples at 2.0 and 2.4 and t = 2.1, k is about 0.25, a quarter of the way to the next
    // position. At exactly a sample's time k is 0 and the result is that sample's own position.
    float k = span > 0 ? std::clamp((t - moves[i].Time) / span, 0.0f, 1.0f) : 1.0f;
    engine::Vector3 there = M::FixedPositionToMousePosition(moves[i + 1].FixedPosition);
    return here + (there - here) * k;
}

nlohmann::ordered_json Event(float time, const char* type, engine::Vector3 p) {
    nlohmann::ordered_json e = nlohmann::ordered_json::object();
    e["time"] = Num(time);
    e["type"] = type;
    e["x"] = Num(p.x);
    e["y"] = Num(p.y);
    return e;
}
}  // namespace

// Positions come out in pixels of the screen as it is now, so the script fits only a screen of
// that size.
std::string ToInputScript(const MouseRecords& r) {
    // Both lists are sampled in the same frames; merged by time, moves first within a frame so a
    // press lands where the pointer is.
    struct Item {
        float time;
        int order;
        nlohmann::ordered_json event;
    };
    std::vector<Item> items;
    bool havePos = false;
    engine::Vector3 last;
    for (const auto& m : r.MoveRecords) {
        engine::Vector3 p = MouseMoveRecorderInputStrategy::FixedPositionToMousePosition(m.FixedPosition);
        // A resting pointer gives one move event, not one per sample. The first sample is always
        // kept, since havePos is still false.
        if (havePos && p.x == last.x && p.y == last.y) continue;
        items.push_back({m.Time, 0, Event(m.Time, "move", p)});
        last = p;
        havePos = true;
    }
    bool held = false;
    for (const auto& c : r.ClickRecords) {
        // Only changes become events. Samples of up, down, down, up give a press at the second and
        // a release at the fourth. A recording that ends while held gets no release.
        if (c.IsLeftDown == held) continue;
        held = c.IsLeftDown;
        items.push_back({c.Time, 1, Event(c.Time, held ? "press" : "release", PositionAt(r.MoveRecords, c.Time))});
    }
    // A move and a press at time 1.5 sort by order, 0 before 1. Items equal in both keep their
    // recorded sequence because the sort is stable.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& i : items) list.push_back(std::move(i.event));
    return list.dump();
}

}  // namespace hayfield::recording
