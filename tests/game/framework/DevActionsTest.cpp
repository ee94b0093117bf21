/*
 * Pins down that DevActions finds an action by bare label or by section and label, adds a report
 * only for a run that found one, and lets a running action remove its own entry.
 */
#include "game/framework/DevActions.h"

#include <gtest/gtest.h>

namespace hayfield {

TEST(DevActions, RunsByLabelOrSectionPathAndReportsWhatHappened) {
    DevActions dev;
    int calls = 0;
    int id = dev.Add("Music", "Play", [&] { ++calls; return std::string("playing home"); });
    EXPECT_TRUE(dev.Run("Play"));
    EXPECT_TRUE(dev.Run("Music/Play"));
    EXPECT_FALSE(dev.Run("Sound/Play"));
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(dev.reports().size(), 2u);
    EXPECT_EQ(dev.reports().back(), "Music/Play: playing home");
    dev.Remove(id);
    EXPECT_FALSE(dev.Run("Play"));
}

TEST(DevActions, AnActionMayRemoveItselfWhileRunning) {
    DevActions dev;
    // Declared ahead of Add because the lambda captures it by reference and reads it only when
    // run, after Add has returned the id.
    int id = 0;
    id = dev.Add("A", "Once", [&] { dev.Remove(id); return std::string("done"); });
    EXPECT_TRUE(dev.Run("Once"));
    EXPECT_TRUE(dev.actions().empty());
}

}  // namespace hayfield
