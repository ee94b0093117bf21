// Stored settings in the browser: the page's local storage, which is written synchronously, so a
// value is kept once the call returns, even when the tab is closed right after. Keys are
// "hayfield/<key>"; a value is its type letter and its text ("i:7", "f:0.5", "s:Hay").
// With the data folder ":memory:" settings stay in memory, as on the desktop.
#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "detail/SettingTrace.h"

namespace engine {

namespace {

// Returns a malloc'd copy of the stored text, or null when the key is absent or storage is off.
EM_JS(char*, hf_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem("hayfield/" + UTF8ToString(key));
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});
// 1 when stored; 0 when the browser refused (storage full, disabled or private mode).
EM_JS(int, hf_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem("hayfield/" + UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, hf_storage_remove, (const char* key), {
    try { window.localStorage.removeItem("hayfield/" + UTF8ToString(key)); } catch (e) {}
});
EM_JS(void, hf_storage_clear, (), {
    try {
        var s = window.localStorage, gone = [];
        for (var i = 0; i < s.length; ++i)
            if (s.key(i).indexOf("hayfield/") === 0) gone.push(s.key(i));
        gone.forEach(function(k) { s.removeItem(k); });
    } catch (e) {}
});

// In memory for ":memory:" runs, or once the browser has refused a write.
struct MemoryStore {
    std::map<std::string, std::string> values;
};

bool InMemory() { return PlayerPrefs::DataDir() == ":memory:"; }
MemoryStore& Memory() { return Runtime::Get().Service<MemoryStore>(); }

std::optional<std::string> ReadRaw(const std::string& key) {
    if (InMemory()) {
        auto it = Memory().values.find(key);
        if (it == Memory().values.end()) return std::nullopt;
        return it->second;
    }
    char* p = hf_storage_get(key.c_str());
    if (!p) return std::nullopt;
    std::string v(p);
    std::free(p);
    return v;
}

void WriteRaw(const std::string& key, const std::string& raw, nlohmann::json traceValue) {
    if (InMemory()) {
        Memory().values[key] = raw;
    } else if (!hf_storage_set(key.c_str(), raw.c_str())) {
        Log::Error(fmt::format("stored settings: the browser refused to store '{}' (storage full or disabled)", key));
        return;
    }
    TraceSettingWritten(key, std::move(traceValue));
}

// The value's text when it is stored with this type letter.
std::optional<std::string> ReadTyped(const std::string& key, char type) {
    auto raw = ReadRaw(key);
    if (!raw || raw->size() < 2 || (*raw)[0] != type || (*raw)[1] != ':') return std::nullopt;
    return raw->substr(2);
}

}  // namespace

std::string PlayerPrefs::DataDir() {
    if (const std::string& dir = Runtime::Get().options().dataDir; !dir.empty()) return dir;
    return "/data";
}

std::string PlayerPrefs::databasePath() { return InMemory() ? ":memory:" : "localStorage:hayfield/"; }

void PlayerPrefs::Close() {}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto v = ReadTyped(key, 'i');
    if (!v) return defaultValue;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    return end && *end == '\0' && !v->empty() ? static_cast<int>(n) : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = ReadTyped(key, 'f');
    if (!v) return defaultValue;
    char* end = nullptr;
    float f = std::strtof(v->c_str(), &end);
    return end && *end == '\0' && !v->empty() ? f : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = ReadTyped(key, 's');
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { WriteRaw(key, fmt::format("i:{}", value), value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { WriteRaw(key, fmt::format("f:{}", value), value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { WriteRaw(key, "s:" + value, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return ReadRaw(key).has_value(); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (InMemory()) Memory().values.erase(key);
    else hf_storage_remove(key.c_str());
    TraceSettingWritten(key, nullptr);
}

void PlayerPrefs::DeleteAll() {
    if (InMemory()) Memory().values.clear();
    else hf_storage_clear();
    Trace::Event("SettingWritten", {{"key", nullptr}, {"deleted", true}, {"all", true}});
}

// Every write is already kept when it returns.
void PlayerPrefs::Save() {}

}  // namespace engine
