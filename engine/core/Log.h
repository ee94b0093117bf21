#pragma once
// The engine's log: one line per call to stderr (and to a capture in tests).
// HF_LOG_* macros compile to nothing (arguments included) when HF_LOG_DISABLED is defined.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }
    static void Exception(std::string_view m) { Write(LogLevel::Exception, m); }
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    // Lines below this level are dropped (Info by default; --quiet raises it).
    static void SetMinimumLevel(LogLevel level);
    static void SetEcho(bool toStderr);
    static bool echo();

    struct Entry {
        LogLevel level;
        std::string message;
    };
    // Collects every line while alive; tests use it to expect (and silence) errors.
    class Capture {
    public:
        explicit Capture(bool silence = true);
        ~Capture();
        const std::vector<Entry>& entries() const { return _entries; }
        bool Contains(std::string_view text) const;
        int Count(LogLevel level) const;

    private:
        friend class Log;
        std::vector<Entry> _entries;
        bool _silence;
        Capture* _prev;
    };
};

}  // namespace engine

#ifdef HF_LOG_DISABLED
#define HF_LOG_INFO(...) ((void)0)
#define HF_LOG_WARNING(...) ((void)0)
#define HF_LOG_ERROR(...) ((void)0)
#else
#define HF_LOG_INFO(...) ::engine::Log::Info(::fmt::format(__VA_ARGS__))
#define HF_LOG_WARNING(...) ::engine::Log::Warning(::fmt::format(__VA_ARGS__))
#define HF_LOG_ERROR(...) ::engine::Log::Error(::fmt::format(__VA_ARGS__))
#endif
