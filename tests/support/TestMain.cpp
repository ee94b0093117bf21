#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests expect errors through Log::Capture; anything else stays visible on stderr.
    return RUN_ALL_TESTS();
}
