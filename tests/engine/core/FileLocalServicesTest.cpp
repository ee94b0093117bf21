#include <gtest/gtest.h>

#include "tests/support/RuntimeFixture.h"

// Two files each keep a service of the same name in their anonymous namespaces (as modules do
// with their `State`): they are different types and must not share a slot.
namespace {
struct LocalState {
    int value = 0;
};
}  // namespace

int& OtherFilesLocalState();

using FileLocalTypes = hftest::RuntimeTest;

TEST_F(FileLocalTypes, SameNamedTypesOfTwoFilesAreTwoServices) {
    runtime->Service<LocalState>().value = 7;
    EXPECT_EQ(OtherFilesLocalState(), 0);
    OtherFilesLocalState() = 3;
    EXPECT_EQ(runtime->Service<LocalState>().value, 7);
}
