// Built twice: in the framework's tests with no log symbol, and as test_game_log_symbols with
// every symbol defined. A call whose symbol is off must leave no trace, arguments included.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "game/framework/log/Debug.h"
#include "game/framework/log/DebugLog.h"
#include "game/framework/log/NelAdvancedDebugLog.h"
#include "game/framework/log/NelDebug.h"

namespace {

using engine::Log;
using hayfield::NelDebug;

#ifdef DEBUG_ENGINE
// These 0/1 constants mirror the symbols, so one set of expectations serves both builds: a count
// multiplied by its constant drops to 0 when the symbol is off.
constexpr int kEngine = 1;
#else
constexpr int kEngine = 0;
#endif
#ifdef ENGINE_DEBUG_LOG
constexpr int kEngineDebugLog = 1;
#else
constexpr int kEngineDebugLog = 0;
#endif
#if defined(Nel_DEBUG_LOG) && defined(Nel_DEBUG_LOG_WARNING) && defined(Nel_DEBUG_LOG_ERROR) && defined(DEBUG_DB_LOG) && \
    defined(DEBUG_Ad_LOG)
// All five symbols are needed for a 1; a build that defines only some of them counts as off here.
constexpr int kAdvanced = 1;
#else
constexpr int kAdvanced = 0;
#endif
#if defined(DB_LOG) && defined(AD_LOG)
constexpr int kNelDebugExtra = 1;
#else
constexpr int kNelDebugExtra = 0;
#endif

TEST(LogClasses, ACallWithoutItsSymbolEvaluatesNothing) {
    Log::Capture log;
    int evaluated = 0;
    Debug_Log(++evaluated);
    Debug_LogWarning("w", nullptr);
    Debug_LogFormat("{0} and {1}", ++evaluated, "two");
    Debug_LogErrorFormat("{0}", ++evaluated);
    Debug_Assert(++evaluated == 0, "ignored");  // Assert never checks, but its arguments follow the symbol
    // Both totals are 4 for different reasons. LogWarning increments nothing but writes a line,
    // while Assert increments but writes none.
    EXPECT_EQ(evaluated, 4 * kEngine);
    EXPECT_EQ(static_cast<int>(log.entries().size()), 4 * kEngine);
    if (kEngine) {
        // Debug_Log took the first increment, so the format call's own one fills {0} with 2.
        EXPECT_TRUE(log.Contains("2 and two"));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }

    evaluated = 0;
    DebugLog_Log(++evaluated);
    // Adds a line but no increment, so this group counts 1 evaluation and 2 lines.
    DebugLog_LogException(std::runtime_error("boom"));
    EXPECT_EQ(evaluated, kEngineDebugLog);

    evaluated = 0;
    NelAdvancedDebugLog_Log(++evaluated);
    NelAdvancedDebugLog_LogWarning(std::to_string(++evaluated));
    NelAdvancedDebugLog_LogError(std::to_string(++evaluated), nullptr);
    NelAdvancedDebugLog_DBLog(std::to_string(++evaluated));
    NelAdvancedDebugLog_AdLog(std::to_string(++evaluated));
    EXPECT_EQ(evaluated, 5 * kAdvanced);

    evaluated = 0;
    NelDebug_Log(++evaluated, "a", 2.5);
    NelDebug_LogError(std::to_string(++evaluated));
    NelDebug_DBLog(std::to_string(++evaluated));
    NelDebug_AdLog(std::to_string(++evaluated));
    // Log and LogError follow the engine symbol, DBLog and AdLog the extra pair, so each half can
    // be on without the other.
    EXPECT_EQ(evaluated, 2 * kEngine + 2 * kNelDebugExtra);

    // One capture spans all four groups, so their lines add up: 4 + 2 + 5 + 2 + 2 = 15 with every
    // symbol defined, 0 with none.
    int expectedLines = 4 * kEngine + 2 * kEngineDebugLog + 5 * kAdvanced + 2 * kEngine + 2 * kNelDebugExtra;
    EXPECT_EQ(static_cast<int>(log.entries().size()), expectedLines);
}

TEST(LogClasses, ColouredLinesAndJoinedValues) {
    EXPECT_EQ(NelDebug::ColorText("deep", NelDebug::Color::Darkblue), "<color=darkblue>deep</color>");
    EXPECT_EQ(NelDebug::ColorText("x", NelDebug::Color::Yellow), "<color=yellow>x</color>");

    // The operations themselves, as a build with their symbols runs them.
    Log::Capture log;
    NelDebug::AdLog("loaded");
    NelDebug::Log(1, 'a', 2.5);
    // A Color as the second argument wraps the text in a tag, where the call above joins its
    // values with commas.
    NelDebug::Log("warm", NelDebug::Color::Orange);
    NelDebug::LogError("bad");
    NelDebug::DBLog("row");
    // Fatal on a mismatch, because the checks below index into the entries.
    ASSERT_EQ(log.entries().size(), 5u);
    EXPECT_EQ(log.entries()[0].message, "<color=olive>[AdService] loaded</color>");
    EXPECT_EQ(log.entries()[1].message, "1, a, 2.5");
    EXPECT_EQ(log.entries()[2].message, "<color=orange>warm</color>");
    EXPECT_EQ(log.entries()[3].message, "<color=red>bad</color>");
    EXPECT_EQ(log.entries()[3].level, engine::LogLevel::Error);
    EXPECT_EQ(log.entries()[4].message, "<color=maroon>row</color>");
}

}  // namespace
