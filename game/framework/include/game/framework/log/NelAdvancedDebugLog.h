#pragma once
// NelAdvancedDebugLog: info, warning and error lines, each level under its own symbol
// (Nel_DEBUG_LOG, Nel_DEBUG_LOG_WARNING, Nel_DEBUG_LOG_ERROR), and database / ad lines
// (DEBUG_DB_LOG, DEBUG_Ad_LOG). Call it through its macros; without the symbol they vanish with
// their arguments.
#include "game/framework/log/LogText.h"

namespace hayfield {

struct NelAdvancedDebugLog {
    template <class M>
    static void Log(const M& message) { engine::Log::Info(logtext::Text(message)); }
    static void Log(const std::string& message, const engine::Object* context) { engine::Log::Info(message, context); }
    template <class M>
    static void LogWarning(const M& message) { engine::Log::Warning(logtext::Text(message)); }
    static void LogWarning(const std::string& message, const engine::Object* context) { engine::Log::Warning(message, context); }
    template <class M>
    static void LogError(const M& message) { engine::Log::Error(logtext::Text(message)); }
    static void LogError(const std::string& message, const engine::Object* context) { engine::Log::Error(message, context); }
    static void DBLog(const std::string& message) { engine::Log::Info(message); }
    static void AdLog(const std::string& message) { engine::Log::Info(message); }
};

}  // namespace hayfield

#define NelAdvancedDebugLog_Log(...) HF_IF_Nel_DEBUG_LOG(::hayfield::NelAdvancedDebugLog::Log(__VA_ARGS__))
#define NelAdvancedDebugLog_LogWarning(...) HF_IF_Nel_DEBUG_LOG_WARNING(::hayfield::NelAdvancedDebugLog::LogWarning(__VA_ARGS__))
#define NelAdvancedDebugLog_LogError(...) HF_IF_Nel_DEBUG_LOG_ERROR(::hayfield::NelAdvancedDebugLog::LogError(__VA_ARGS__))
#define NelAdvancedDebugLog_DBLog(...) HF_IF_DEBUG_DB_LOG(::hayfield::NelAdvancedDebugLog::DBLog(__VA_ARGS__))
#define NelAdvancedDebugLog_AdLog(...) HF_IF_DEBUG_Ad_LOG(::hayfield::NelAdvancedDebugLog::AdLog(__VA_ARGS__))
