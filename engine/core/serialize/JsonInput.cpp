/*
 * Reads JSON from files or text within size and depth limits and turns failures into one-line
 * messages that carry the file and, where known, the line and column. ParseFile reads the bytes
 * through ReadFileText and hands them to ParseText, which checks nesting before the library
 * parses. Fields then reads typed values from one object, appending problems to a shared list
 * instead of stopping at the first. Its readers leave the output untouched on failure, so callers
 * can preset defaults.
 */
#include "engine/core/serialize/JsonInput.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace engine::json_input {

using nlohmann::json;

namespace {

std::pair<int, int> LineColumn(const std::string& text, size_t byte) {
    int line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// The byte where nesting first goes deeper than `maxDepth`, or npos. Strings are skipped, so
// brackets inside them do not count; a malformed text is left to the parser to describe.
size_t TooDeepAt(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character too, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, the text "[[[" returns index 2, the first bracket over the limit.
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// Library messages start with "[json.exception.parse_error.101] parse error at line 1, ...: ".
std::string Reason(const std::string& what) {
    std::string why = what;
    if (auto p = why.find("] "); p != std::string::npos && why.front() == '[') why = why.substr(p + 2);
    // Drops the library's own position, because the caller prints one. Other errors, such as a
    // number overflow, keep their full text.
    if (auto p = why.find(": "); p != std::string::npos && why.rfind("parse error", 0) == 0) why = why.substr(p + 2);
    return why;
}

// The budget is tested before each piece is added, so one long string can still overshoot it;
// Brief does the final cut. Non-empty containers at depth 3 are elided, so [[[[1]]]] comes out as
// [[[[...]]]].
void BriefTo(const json& v, std::string& out, int depth) {
    constexpr size_t BUDGET = 60;
    if (out.size() > BUDGET) return;
    if (v.is_array() || v.is_object()) {
        bool arr = v.is_array();
        out += arr ? '[' : '{';
        if (depth >= 3 && !v.empty()) {
            out += "...";
        } else {
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (out.size() > BUDGET) break;
                if (!first) out += ',';
                first = false;
                // Keys exist only on object iterators; asking an array iterator for one throws.
                if (!arr) out += json(it.key()).dump() + ':';
                BriefTo(*it, out, depth + 1);
            }
        }
        out += arr ? ']' : '}';
        return;
    }
    // The replace handler stops invalid UTF-8 from throwing while an error message is being built.
    out += v.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

bool ReadFileText(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = fmt::format("{}: no such file", path);
        return false;
    }
    if (fs::is_directory(path, ec)) {
        error = fmt::format("{}: is a folder, not a file", path);
        return false;
    }
    // Devices and pipes could block or never end.
    if (!fs::is_regular_file(path, ec)) {
        error = fmt::format("{}: not a regular file", path);
        return false;
    }
    // Binary mode keeps line endings as stored, so byte offsets match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    out.clear();
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually fails at end of file with a partial buffer, so gcount is appended
        // before the stream is tested again. Checking the size per chunk holds the overshoot to at
        // most one buffer.
        out.append(buf, static_cast<size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            error = fmt::format("{}: larger than {} bytes", path, maxBytes);
            out.clear();
            return false;
        }
    }
    // End of file also ends the loop; bad() singles out a real read error.
    if (in.bad()) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    return true;
}

bool ParseText(const std::string& text, const std::string& file, json& out, std::string& error, const Limits& limits) {
    if (text.size() > limits.maxBytes) {
        error = fmt::format("{}: larger than {} bytes", file, limits.maxBytes);
        return false;
    }
    // Runs before the parse, so an overly nested text is refused before a value tree is built from
    // it.
    if (size_t at = TooDeepAt(text, limits.maxDepth); at != std::string::npos) {
        auto [line, col] = LineColumn(text, at);
        error = fmt::format("{}: line {}, column {}: nested deeper than {} levels", file, line, col, limits.maxDepth);
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library counts bytes from 1 and LineColumn from 0; a zero byte has nothing to
        // subtract from.
        auto [line, col] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        error = fmt::format("{}: line {}, column {}: malformed JSON: {}", file, line, col, Reason(e.what()));
        return false;
    } catch (const json::exception& e) {
        // Numbers beyond a double's range ("1e400") are refused by the library without a position.
        error = fmt::format("{}: malformed JSON: {}", file, Reason(e.what()));
        return false;
    }
    return true;
}

// path is what gets opened and file is the name shown in messages. ReadFileText knows only path,
// so its prefix is swapped: "/data/Scenes/a.json: no such file" becomes "Scenes/a.json: no such
// file" when file is "Scenes/a.json".
bool ParseFile(const std::string& path, const std::string& file, json& out, std::string& error, const Limits& limits) {
    std::string text;
    if (!ReadFileText(path, limits.maxBytes, text, error)) {
        if (file != path && error.rfind(path, 0) == 0) error = file + error.substr(path.size());
        return false;
    }
    return ParseText(text, file, out, error, limits);
}

std::string Brief(const json& v) {
    std::string out;
    BriefTo(v, out, 0);
    // 61 characters plus the three dots keep the result at 64 or fewer.
    if (out.size() > 64) out = out.substr(0, 61) + "...";
    return out;
}

const char* KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "true or false";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
        // Signed, unsigned and floating numbers all land here.
        default: return "a number";
    }
}

// Refuses values a float cannot hold, such as 1e39, and leaves out unchanged. Tiny values pass and
// may round to zero.
bool ToFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool ToInt(const json& v, int64_t min, int64_t max, int64_t& out) {
    // The parser stores non-negative integers as unsigned. Comparing with the int64 maximum before
    // the cast keeps a huge value from wrapping negative and passing the max test.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || static_cast<int64_t>(u) > max) return false;
        out = static_cast<int64_t>(u);
        return out >= min;
    }
    // A number written as 3.0 is stored as floating point and is refused here.
    if (!v.is_number_integer()) return false;
    int64_t i = v.get<int64_t>();
    if (i < min || i > max) return false;
    out = i;
    return true;
}

Fields::Fields(const json& j, std::string where, std::vector<std::string>& problems)
    : _j(j), _where(std::move(where)), _problems(problems) {}

std::string Fields::Place(const std::string& key) const { return key.empty() ? _where : _where + ": " + key; }

// Returns false unconditionally so that readers can record a problem and leave in one statement.
bool Fields::Fail(const std::string& key, const std::string& what) {
    _problems.push_back(Place(key) + ": " + what);
    _ok = false;
    return false;
}

// Returns false only when the value is not an object. Unknown keys are recorded as problems but
// still return true, so the known ones can be read. An empty list turns the key check off.
bool Fields::Object(std::initializer_list<const char*> allowed) {
    if (!_j.is_object()) return Fail("", fmt::format("expected an object, got {}", Brief(_j)));
    if (allowed.size() == 0) return true;
    for (auto it = _j.begin(); it != _j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        Fail(it.key(), fmt::format("unknown key (known: {})", list));
    }
    return true;
}

bool Fields::Has(const char* key) const { return _j.is_object() && _j.contains(key); }

const json* Fields::Find(const char* key) const {
    if (!_j.is_object()) return nullptr;
    auto it = _j.find(key);
    return it == _j.end() ? nullptr : &*it;
}

// An absent optional key returns null without a problem. A false from the readers below therefore
// means either absent or invalid, and only the latter, or a missing required key, is recorded. A
// key holding null counts as present and fails the type check.
const json* Fields::Need_(const char* key, Need need) {
    const json* v = Find(key);
    if (!v && need == Need::Required) Fail(key, "missing");
    return v;
}

bool Fields::String(const char* key, std::string& out, Need need) {
    const json* v = Need_(key, need);
    if (!v) return false;
    if (!v->is_string()) return Fail(key, fmt::format("expected a string, got {}", Brief(*v)));
    out = v->get<std::string>();
    return true;
}

bool Fields::Bool(const char* key, bool& out, Need need) {
    const json* v = Need_(key, need);
    if (!v) return false;
    if (!v->is_boolean()) return Fail(key, fmt::format("expected true or false, got {}", Brief(*v)));
    out = v->get<bool>();
    return true;
}

bool Fields::Number(const char* key, float& out, float min, float max, Need need) {
    const json* v = Need_(key, need);
    if (!v) return false;
    float f = 0;
    if (!v->is_number()) return Fail(key, fmt::format("expected a number, got {}", Brief(*v)));
    // Both limits are inclusive.
    if (!ToFloat(*v, f) || f < min || f > max)
        return Fail(key, fmt::format("{} is out of range ({} to {})", Brief(*v), min, max));
    out = f;
    return true;
}

bool Fields::Integer(const char* key, int& out, int min, int max, Need need) {
    const json* v = Need_(key, need);
    if (!v) return false;
    if (!v->is_number_integer()) return Fail(key, fmt::format("expected a whole number, got {}", Brief(*v)));
    int64_t i = 0;
    if (!ToInt(*v, min, max, i)) return Fail(key, fmt::format("{} is out of range ({} to {})", Brief(*v), min, max));
    // The range came from int limits, so the narrowing loses nothing.
    out = static_cast<int>(i);
    return true;
}

// The returned pointer refers into the document and lasts no longer than it does.
const json* Fields::Array(const char* key, size_t maxItems, Need need) {
    const json* v = Need_(key, need);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(key, fmt::format("expected a list, got {}", Brief(*v)));
        return nullptr;
    }
    if (v->size() > maxItems) {
        Fail(key, fmt::format("{} entries, at most {} allowed", v->size(), maxItems));
        return nullptr;
    }
    return v;
}

}  // namespace engine::json_input
