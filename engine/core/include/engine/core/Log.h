#pragma once
// The engine's log: one line per call to stderr, to --trace as a "Log" event, and to a capture
// in tests.
// HF_LOG_* macros compile to nothing (arguments included) when HF_LOG_DISABLED is defined.
#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

class Object;

class Log {
public:
    // `context` (a game object or a component) is named on the line: "... (in Boards/Board01/MoverA)".
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
    static void Info(std::string_view m, const Object* context = nullptr) { Write(LogLevel::Info, m, context); }
    static void Warning(std::string_view m, const Object* context = nullptr) { Write(LogLevel::Warning, m, context); }
    static void Error(std::string_view m, const Object* context = nullptr) { Write(LogLevel::Error, m, context); }
    static void Exception(std::string_view m, const Object* context = nullptr) { Write(LogLevel::Exception, m, context); }
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    // Lines below this level are not written to stderr (Info by default).
    static void SetMinimumLevel(LogLevel level);
    // The switch for all output: false writes nothing to stderr (captures and the trace still see
    // every line).
    static void SetEcho(bool toStderr);
    static bool echo();

    struct Entry {
        LogLevel level;
        std::string message;
        std::string context;  // the context object's path, or empty
    };
    // The running runtime's latest lines (at most RECENT_LINES), oldest first, echo or not; the
    // debug overlay reads them. Empty without a runtime.
    static constexpr size_t RECENT_LINES = 256;
    static const std::deque<Entry>& Recent();
    // Lines written since the runtime started: changes whenever a line arrives.
    static uint64_t recentTotal();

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
