#pragma once
// Strict reading of the library's JSON files: every fault names its place, unknown keys included
// (a misspelt "volme" would otherwise pass silently with the default).
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace cuesheet::detail {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class JsonReader {
public:
    JsonReader(const nlohmann::json& j, std::string where) : _j(j), _where(std::move(where)) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
        throw JsonError(Place(key) + ": " + what);
    }
    std::string Place(const std::string& key) const { return _where.empty() ? key : key.empty() ? _where : _where + "." + key; }

    void RequireObject(std::initializer_list<const char*> allowed) const {
        if (!_j.is_object()) throw JsonError((_where.empty() ? std::string("the file") : _where) + ": expected an object, got " + Show(_j));
        for (auto it = _j.begin(); it != _j.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (!known) {
                std::string list;
                for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                Fail(it.key(), "unknown key (known: " + list + ")");
            }
        }
    }
    bool Has(const char* key) const { return _j.contains(key); }
    const nlohmann::json& At(const char* key) const { return _j.at(key); }

    std::string String(const char* key, const std::string& fallback, bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(key, "missing");
            return fallback;
        }
        if (!_j[key].is_string()) Fail(key, "expected a string, got " + Show(_j[key]));
        return _j[key].get<std::string>();
    }
    float Number(const char* key, float fallback, float min, float max, bool minExclusive = false) const {
        if (!Has(key)) return fallback;
        const auto& v = _j[key];
        if (!v.is_number()) Fail(key, "expected a number, got " + Show(v));
        double d = v.get<double>();
        if (d < min || d > max || (minExclusive && d == min))
            Fail(key, Show(v) + " is out of range (" + (minExclusive ? "above " : "") + Num(min) + (minExclusive ? "" : " or more") +
                          ", at most " + Num(max) + ")");
        return static_cast<float>(d);
    }
    int Integer(const char* key, int fallback, int min) const {
        if (!Has(key)) return fallback;
        const auto& v = _j[key];
        if (!v.is_number_integer()) Fail(key, "expected a whole number, got " + Show(v));
        auto i = v.get<long long>();
        if (i < min || i > 1000000) Fail(key, Show(v) + " is out of range (" + std::to_string(min) + " or more)");
        return static_cast<int>(i);
    }
    bool Bool(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        if (!_j[key].is_boolean()) Fail(key, "expected true or false, got " + Show(_j[key]));
        return _j[key].get<bool>();
    }

    static std::string Show(const nlohmann::json& v) {
        std::string s = v.dump();
        return s.size() > 40 ? s.substr(0, 37) + "..." : s;
    }

private:
    static std::string Num(float f) {
        std::string s = std::to_string(f);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const nlohmann::json& _j;
    std::string _where;
};

// The JSON of a file, or a JsonError naming the file and the parse fault.
nlohmann::json ReadJsonFile(const std::string& path);

}  // namespace cuesheet::detail
