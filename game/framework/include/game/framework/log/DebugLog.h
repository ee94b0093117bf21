#pragma once
// DebugLog: the engine log's operations under ENGINE_DEBUG_LOG (CMake option). Call it through
// its macros (DebugLog_Log(...)...); without the symbol they vanish with their arguments.
#include "game/framework/log/EngineLogForms.h"

namespace hayfield {

struct DebugLog : logtext::EngineLogForms {};

}  // namespace hayfield

#define DebugLog_Log(...) HF_IF_ENGINE_DEBUG_LOG(::hayfield::DebugLog::Log(__VA_ARGS__))
#define DebugLog_LogError(...) HF_IF_ENGINE_DEBUG_LOG(::hayfield::DebugLog::LogError(__VA_ARGS__))
#define DebugLog_LogWarning(...) HF_IF_ENGINE_DEBUG_LOG(::hayfield::DebugLog::LogWarning(__VA_ARGS__))
#define DebugLog_Assert(...) HF_IF_ENGINE_DEBUG_LOG(::hayfield::DebugLog::Assert(__VA_ARGS__))
#define DebugLog_LogFormat(...) HF_IF_ENGINE_DEBUG_LOG(::hayfield::DebugLog::LogFormat(__VA_ARGS__))
#define DebugLog_LogException(...) HF_IF_ENGINE_DEBUG_LOG(::hayfield::DebugLog::LogException(__VA_ARGS__))
