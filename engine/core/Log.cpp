#include "engine/core/Log.h"

#include <cstdio>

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
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    bool silenced = false;
    for (Capture* c = g_capture; c; c = c->_prev) {
        c->_entries.push_back({level, std::string(message)});
        silenced = silenced || c->_silence;
    }
    if (silenced || !g_echo || level < g_min) return;
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_min = level; }
void Log::SetEcho(bool toStderr) { g_echo = toStderr; }
bool Log::echo() { return g_echo; }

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
