#pragma once
// NelDebug: coloured lines for a rich-text console ("<color=olive>...</color>"). ColorText is a
// plain function; the log operations go through macros under DEBUG_ENGINE (Log, LogError),
// DB_LOG (DBLog) and AD_LOG (AdLog), which vanish with their arguments without the symbol.
#include <cstdint>
#include <string>

#include "game/framework/log/LogText.h"

namespace hayfield {

struct NelDebug {
    enum class Color : int32_t {
        Black = 0, Blue = 1, Brown = 2, Cyan = 3, Darkblue = 4, Green = 5, Grey = 6, Lightblue = 7, Lime = 8,
        Magenta = 9, Maroon = 10, Navy = 11, Olive = 12, Orange = 13, Purple = 14, Red = 15, Teal = 16, Yellow = 17
    };

    // "darkblue" for Darkblue; the number for a value outside the list.
    static std::string ColorName(Color col);
    // "<color={name}>{msg}</color>"
    static std::string ColorText(const std::string& msg, Color col) {
        return fmt::format("<color={0}>{1}</color>", ColorName(col), msg);
    }

    template <class M>
    static void Log(const M& msg, Color col) { engine::Log::Info(ColorText(logtext::Text(msg), col)); }
    // The values' text forms joined by ", ".
    template <class... A>
    static void Log(const A&... values) {
        std::string line;
        ((line += (line.empty() ? "" : ", ") + logtext::Text(values)), ...);
        engine::Log::Info(line);
    }
    static void LogError(const std::string& msg) { engine::Log::Error(ColorText(msg, Color::Red)); }
    static void DBLog(const std::string& msg) { engine::Log::Info(ColorText(msg, Color::Maroon)); }
    static void AdLog(const std::string& msg) { engine::Log::Info(ColorText("[AdService] " + msg, Color::Olive)); }
};

inline std::string NelDebug::ColorName(Color col) {
    static const char* const names[] = {"black", "blue",   "brown", "cyan",  "darkblue", "green",
                                        "grey",  "lightblue", "lime", "magenta", "maroon", "navy",
                                        "olive", "orange", "purple", "red", "teal", "yellow"};
    auto i = static_cast<int32_t>(col);
    return i >= 0 && i < 18 ? names[i] : std::to_string(i);
}

}  // namespace hayfield

#define NelDebug_Log(...) HF_IF_DEBUG_ENGINE(::hayfield::NelDebug::Log(__VA_ARGS__))
#define NelDebug_LogError(...) HF_IF_DEBUG_ENGINE(::hayfield::NelDebug::LogError(__VA_ARGS__))
#define NelDebug_DBLog(...) HF_IF_DB_LOG(::hayfield::NelDebug::DBLog(__VA_ARGS__))
#define NelDebug_AdLog(...) HF_IF_AD_LOG(::hayfield::NelDebug::AdLog(__VA_ARGS__))
