#pragma once
// App-wide words from the app configuration (assets/ProjectSettings/AppConfig.json), never
// compiled in. Problems with the file are logged once, without the values themselves.
#include <string>

namespace hayfield {

struct GlobalWord {
    // The attribution SDK key, or empty when the configuration has no well-formed one.
    static const std::string& AttributionKey();
    // Reads the key from a configuration file; empty (after one log line) when missing or malformed.
    static std::string ReadAttributionKey(const std::string& configPath);
    // The configuration file of the running game.
    static std::string ConfigPath();
};

}  // namespace hayfield
