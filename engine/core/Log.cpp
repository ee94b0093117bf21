/*
 * Sends each log line to up to four places: the current runtime's recent history, the open
 * captures, the trace and stderr. Write does all of it in that order, and the minimum level, the
 * echo switch and silencing captures hold back only the stderr copy. The level, echo switch and
 * capture chain are process-wide, while the history belongs to a runtime and goes with it.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

namespace {
LogLevel g_min = LogLevel::Info;
bool g_echo = true;
Log::Capture* g_capture = nullptr;
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Exception: return "exception: ";
    }
    return "";
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

// "Parent/Child" for a game object; a component adds its type: "Parent/Child:Mover".
std::string Describe(const Object* o) {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    const auto* c = dynamic_cast<const Component*>(o);
    if (c) go = c->gameObject();
    if (!go) return {};
    std::string path = go->name();
    // Each step puts a parent in front: C under B under A grows from "C" to "B/C" to "A/B/C".
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    if (c)
        if (const TypeInfo* info = TypeInfo::Of(c)) path += ":" + info->name;
    return path;
}
// One per runtime, so a new runtime (a test, a restart) starts with an empty history.
struct RecentLines {
    std::deque<Log::Entry> lines;
    uint64_t total = 0;
};
// Made first in every runtime, so it is the last service to go and logging from a service's
// teardown never creates one.
const bool g_installed = [] {
    Runtime::RegisterModule("log", [](Runtime& rt) { rt.Service<RecentLines>(); }, -1000);
    return true;
}();

RecentLines* CurrentLines() { return Runtime::exists() ? Runtime::Get().FindService<RecentLines>() : nullptr; }
}  // namespace

const std::deque<Log::Entry>& Log::Recent() {
    // Callers get a reference even without a runtime, so the empty deque has to outlive the call.
    static const std::deque<Entry> none;
    RecentLines* r = CurrentLines();
    return r ? r->lines : none;
}

uint64_t Log::recentTotal() {
    RecentLines* r = CurrentLines();
    return r ? r->total : 0;
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // Re-entry (a log line written while tracing one) is written once, not traced again.
    static thread_local bool writing = false;
    std::string where = context ? Describe(context) : std::string();
    if (RecentLines* recent = CurrentLines()) {
        recent->lines.push_back({level, std::string(message), where});
        // The oldest line goes once the limit is passed, but the total keeps counting, so total
        // minus the lines held is the number already dropped.
        if (recent->lines.size() > RECENT_LINES) recent->lines.pop_front();
        ++recent->total;
    }
    bool silenced = false;
    // Nested captures all receive the line, from the innermost outwards, and a single silencing
    // one is enough to keep it off stderr.
    for (Capture* c = g_capture; c; c = c->_prev) {
        c->_entries.push_back({level, std::string(message), where});
        silenced = silenced || c->_silence;
    }
    if (!writing && Trace::active()) {
        writing = true;
        nlohmann::json f = {{"level", LevelName(level)}, {"message", std::string(message)}};
        if (!where.empty()) f["context"] = where;
        Trace::Event("Log", std::move(f));
        writing = false;
    }
    // The level test relies on LogLevel being declared from least to most severe.
    if (silenced || !g_echo || level < g_min) return;
    if (where.empty())
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    else
        std::fprintf(stderr, "%s%.*s (in %s)\n", Prefix(level), static_cast<int>(message.size()), message.data(),
                     where.c_str());
}

void Log::SetMinimumLevel(LogLevel level) { g_min = level; }
void Log::SetEcho(bool toStderr) { g_echo = toStderr; }
bool Log::echo() { return g_echo; }

// Captures form a stack linked through _prev. They must be destroyed in reverse order of creation,
// since the destructor simply puts back the capture that was current before.
Log::Capture::Capture(bool silence) : _silence(silence), _prev(g_capture) { g_capture = this; }
Log::Capture::~Capture() { g_capture = _prev; }

bool Log::Capture::Contains(std::string_view text) const {
    for (auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

int Log::Capture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : _entries) n += e.level == level;
    return n;
}

}  // namespace engine
