#pragma once
// Files a run refused: bad or oversized data, unreadable input, output that cannot be written.
// Loaders log why and note the refusal here; the game goes on where it can, and the program's
// exit status tells a script that something was refused.
#include <string>
#include <vector>

namespace engine {

class Refusals {
public:
    struct Entry {
        std::string file;
        std::string reason;
    };
    // Records a refusal in the current runtime (and as a "Refused" trace event).
    static void Note(const std::string& file, const std::string& reason);
    // Refusals of the current runtime, oldest first; empty without a runtime.
    static std::vector<Entry> All();
    static bool Any();
};

}  // namespace engine
