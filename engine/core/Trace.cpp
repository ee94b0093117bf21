/*
 * Records named events as JSON, one object per line in an open file and in memory for each live
 * Capture. Both sinks belong to the process, not to a runtime, and Event returns early when
 * neither exists. Captures form a linked stack through _prev, so a nested one also leaves its
 * events visible to those around it.
 */
#include "engine/core/Trace.h"

#include <fstream>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
std::unique_ptr<std::ofstream> g_file;
Trace::Capture* g_capture = nullptr;
}  // namespace

void Trace::Event(const std::string& name, nlohmann::json fields) {
    if (!g_file && !g_capture) return;
    nlohmann::json e = nlohmann::json::object();
    // The trace is the process's; a line written before any runtime is at frame 0.
    const bool running = Runtime::exists();
    e["frame"] = running ? Time::frameCount() : 0;
    e["time"] = running ? Time::time() : 0.0f;
    e["event"] = name;
    // Copied last, so a field called "time" or "frame" replaces the standard value. Anything but
    // an object is ignored.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) e[k] = v;
    if (g_file) *g_file << e.dump() << '\n' << std::flush;
    for (Capture* c = g_capture; c; c = c->_prev) c->_events.push_back(e);
}

bool Trace::Open(const std::string& path) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::trunc);
    // A path that can't be opened leaves the current trace file in use.
    if (!*f) return false;
    g_file = std::move(f);
    return true;
}

void Trace::Close() { g_file.reset(); }
bool Trace::active() { return g_file || g_capture; }

Trace::Capture::Capture() : _prev(g_capture) { g_capture = this; }
// Restores the previous head, so captures have to end in reverse order of creation, as scoped
// locals do.
Trace::Capture::~Capture() { g_capture = _prev; }

int Trace::Capture::Count(const std::string& name) const {
    int n = 0;
    for (auto& e : _events) n += e.value("event", "") == name;
    return n;
}

}  // namespace engine
