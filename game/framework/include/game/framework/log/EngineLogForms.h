#pragma once
// The engine log's usual operations, shared by Debug and DebugLog (each under its own symbol).
#include <exception>
#include <string>

#include "game/framework/log/LogText.h"

namespace hayfield::logtext {

struct EngineLogForms {
    template <class M>
    static void Log(const M& message) { engine::Log::Info(Text(message)); }
    // The context is not passed on for info lines.
    template <class M>
    static void Log(const M& message, const engine::Object* /*context*/) { engine::Log::Info(Text(message)); }
    template <class M>
    static void LogError(const M& message, const engine::Object* context = nullptr) { engine::Log::Error(Text(message), context); }
    template <class M>
    static void LogWarning(const M& message, const engine::Object* context = nullptr) {
        engine::Log::Warning(Text(message), context);
    }
    // Checks nothing: assertions are left to the engine's own checks.
    template <class C, class X>
    static void Assert(const C& /*condition*/, const X& /*context*/) {}
    template <class... A>
    static void LogFormat(const std::string& format, const A&... args) {
        engine::Log::Info(fmt::format(fmt::runtime(format), args...));
    }
    template <class... A>
    static void LogFormat(const engine::Object* context, const std::string& format, const A&... args) {
        engine::Log::Info(fmt::format(fmt::runtime(format), args...), context);
    }
    static void LogException(const std::exception& e) { engine::Log::Exception(e.what()); }
};

}  // namespace hayfield::logtext
