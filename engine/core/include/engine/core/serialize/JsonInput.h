#pragma once
// Reading JSON that comes from outside (asset files, scripts, configuration): parsing with caps on
// size and nesting, and checked reads of an object's fields. Every problem is a message naming
// the place ("file: entry: key") and what was expected; nothing throws to the caller.
//
//   nlohmann::json doc;
//   if (!json_input::ParseFile(path, path, doc, error)) ...
//   json_input::Fields f(doc[i], fmt::format("{}: event {}", file, i), problems);
//   f.Object({"frame", "type", "x"});
//   f.Integer("frame", entry.frame, 0, 1 << 30);
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::json_input {

struct Limits {
    size_t maxBytes = 8u << 20;  // no hand-written asset comes near this
    int maxDepth = 64;           // arrays and objects inside each other
};

// Parses `text`; on failure returns false and sets `error` to "<file>: line L, column C: what".
bool ParseText(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error,
               const Limits& limits = {});
// Reads and parses a file; a missing, unreadable (a folder), too large or malformed file is refused.
// `file` names it in messages.
bool ParseFile(const std::string& path, const std::string& file, nlohmann::json& out, std::string& error,
               const Limits& limits = {});
// Reads a whole file of at most `maxBytes` into `out`; false with `error` set otherwise.
bool ReadFileText(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// A value as short text for a message, however large or deep it is.
std::string Brief(const nlohmann::json& v);
// The JSON type of a value as a message says it ("a string", "a list", "a number" ...).
const char* KindOf(const nlohmann::json& v);
// Numbers in range for the target type (finite, and no overflow on conversion).
bool ToFloat(const nlohmann::json& v, float& out);
bool ToInt(const nlohmann::json& v, int64_t min, int64_t max, int64_t& out);

// Checked reads of one object's fields. A problem is recorded as "<where>: <key>: what"; a read
// that fails leaves `out` as it was, so the caller's value stands as the default.
class Fields {
public:
    enum class Need { Optional, Required };

    Fields(const nlohmann::json& j, std::string where, std::vector<std::string>& problems);

    // The value must be an object with only these keys (an empty list allows any).
    bool Object(std::initializer_list<const char*> allowed = {});
    bool Has(const char* key) const;
    // The value of a key, or nullptr when absent (or not an object).
    const nlohmann::json* Find(const char* key) const;

    bool String(const char* key, std::string& out, Need need = Need::Optional);
    bool Bool(const char* key, bool& out, Need need = Need::Optional);
    bool Number(const char* key, float& out, float min, float max, Need need = Need::Optional);
    bool Integer(const char* key, int& out, int min, int max, Need need = Need::Optional);
    // A list of at most `maxItems` entries; nullptr (and a problem unless absent and optional) if not.
    const nlohmann::json* Array(const char* key, size_t maxItems, Need need = Need::Optional);

    // Records "<where>: <key>: what"; returns false.
    bool Fail(const std::string& key, const std::string& what);
    // "<where>: <key>" (or "<where>" for an empty key), for messages of nested entries.
    std::string Place(const std::string& key) const;
    // No problem was recorded through this reader.
    bool ok() const { return _ok; }

private:
    const nlohmann::json* Need_(const char* key, Need need);

    const nlohmann::json& _j;
    std::string _where;
    std::vector<std::string>& _problems;
    bool _ok = true;
};

}  // namespace engine::json_input
