#pragma once
// Trace: machine-readable events (one JSON object per line) for --trace and for tests.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class Trace {
public:
    // Writes {"frame":..,"time":..,"event":name, ...fields} to the trace file, if one is open,
    // and to every live Capture.
    static void Event(const std::string& name, nlohmann::json fields = nlohmann::json::object());
    static bool Open(const std::string& path);
    static void Close();
    static bool active();

    class Capture {
    public:
        Capture();
        ~Capture();
        const std::vector<nlohmann::json>& events() const { return _events; }
        int Count(const std::string& name) const;

    private:
        friend class Trace;
        std::vector<nlohmann::json> _events;
        Capture* _prev;
    };
};

}  // namespace engine
