#pragma once
// Debug: the log the game's code writes to by default, with the engine log's operations. Call it
// through its macros (Debug_Log(...), Debug_LogFormat(...)...): they exist only in builds with
// DEBUG_ENGINE (CMake option), and elsewhere vanish with their arguments.
#include "game/framework/log/EngineLogForms.h"

namespace hayfield {

struct Debug : logtext::EngineLogForms {
    template <class... A>
    static void LogWarningFormat(const std::string& format, const A&... args) {
        engine::Log::Warning(fmt::format(fmt::runtime(format), args...));
    }
    template <class... A>
    static void LogErrorFormat(const std::string& format, const A&... args) {
        engine::Log::Error(fmt::format(fmt::runtime(format), args...));
    }
};

}  // namespace hayfield

#define Debug_Log(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::Log(__VA_ARGS__))
#define Debug_LogError(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::LogError(__VA_ARGS__))
#define Debug_LogWarning(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::LogWarning(__VA_ARGS__))
#define Debug_Assert(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::Assert(__VA_ARGS__))
#define Debug_LogFormat(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::LogFormat(__VA_ARGS__))
#define Debug_LogWarningFormat(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::LogWarningFormat(__VA_ARGS__))
#define Debug_LogErrorFormat(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::LogErrorFormat(__VA_ARGS__))
#define Debug_LogException(...) HF_IF_DEBUG_ENGINE(::hayfield::Debug::LogException(__VA_ARGS__))
