// The engine's log: context objects named on the line, every line in the trace.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "SerializeTestTypes.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

// Reuses the shared runtime fixture as it is; the second test also ends and rebuilds the fixture's
// runtime by hand.
class LogTest : public hftest::RuntimeTest {};

TEST_F(LogTest, ContextIsNamedAndEveryLineReachesTheTrace) {
    GameObject* board = GameObject::Create("Board");
    GameObject* mover = GameObject::Create("MoverA");
    // Parenting gives the mover the path "Board/MoverA", which is how the cases below expect a
    // context to be named.
    mover->transform()->SetParent(board->transform(), false);
    auto* box = mover->AddComponent<sertest::SerTarget>();

    // The same name is expected in both outputs: no object gives an empty one, a game object its
    // path, and a component its owner's path, a colon and its type.
    struct Case { LogLevel level; const Object* context; const char* level_name; const char* where; } cases[] = {
        {LogLevel::Info, nullptr, "info", ""},
        {LogLevel::Warning, mover, "warning", "Board/MoverA"},
        {LogLevel::Error, box, "error", "Board/MoverA:SerTarget"},
    };
    Log::Capture log;
    Trace::Capture trace;
    for (const auto& c : cases) Log::Write(c.level, "something happened", c.context);

    ASSERT_EQ(log.entries().size(), std::size(cases));
    std::vector<nlohmann::json> lines;
    // The trace may carry other events besides log lines, so those are filtered out before the
    // counts are compared.
    for (const auto& e : trace.events())
        if (e.value("event", "") == "Log") lines.push_back(e);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(log.entries()[i].context, cases[i].where);
        EXPECT_EQ(lines[i].value("level", ""), cases[i].level_name);
        EXPECT_EQ(lines[i].value("message", ""), "something happened");
        EXPECT_EQ(lines[i].value("context", ""), cases[i].where);
    }
}

TEST_F(LogTest, TheRuntimeKeepsItsRecentLinesWhateverTheEcho) {
    Log::Capture quiet;
    // The total is read first and compared as a difference, so lines logged earlier do not matter.
    uint64_t before = Log::recentTotal();
    Log::SetEcho(false);
    Log::Info("after the echo went off");
    // The echo goes back on before the assertions, as a failing ASSERT returns at once and would
    // skip a later restore.
    Log::SetEcho(true);
    ASSERT_FALSE(Log::Recent().empty());
    EXPECT_EQ(Log::Recent().back().message, "after the echo went off");
    EXPECT_EQ(Log::recentTotal(), before + 1);
    // Ten lines more than the history holds, so the size must stay at the limit while the last
    // entry is number RECENT_LINES + 9, counting from zero.
    for (size_t i = 0; i < Log::RECENT_LINES + 10; ++i) Log::Info("line " + std::to_string(i));
    EXPECT_EQ(Log::Recent().size(), Log::RECENT_LINES) << "the oldest lines make room";
    EXPECT_EQ(Log::Recent().back().message, "line " + std::to_string(Log::RECENT_LINES + 9));

    runtime.reset();
    EXPECT_TRUE(Log::Recent().empty()) << "no runtime, no history";
    runtime = std::make_unique<Runtime>(hftest::HeadlessOptions());
    EXPECT_TRUE(Log::Recent().empty()) << "a new runtime starts afresh";
}
