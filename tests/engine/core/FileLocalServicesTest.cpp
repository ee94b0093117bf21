#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

// Two files each keep a service, and a component, of the same name in their anonymous namespaces
// (as modules do with their `State`): they are different types and must not share a slot.
namespace {
struct LocalState {
    int value = 0;
};
struct LocalPart : engine::Component {};
}  // namespace

int& OtherFilesLocalState();
engine::Component* AddOtherFilesLocalPart(engine::GameObject* go);
engine::Component* FindOtherFilesLocalPart(engine::GameObject* go);

using FileLocalTypes = hftest::RuntimeTest;

TEST_F(FileLocalTypes, SameNamedTypesOfTwoFilesAreTwoServicesAndTwoComponentTypes) {
    runtime->Service<LocalState>().value = 7;
    EXPECT_EQ(OtherFilesLocalState(), 0);
    OtherFilesLocalState() = 3;
    EXPECT_EQ(runtime->Service<LocalState>().value, 7);

    engine::GameObject* go = engine::GameObject::Create("Parts");
    engine::Component* other = AddOtherFilesLocalPart(go);
    EXPECT_EQ(go->GetComponent<LocalPart>(), nullptr);
    auto* mine = go->AddComponent<LocalPart>();
    EXPECT_EQ(go->GetComponent<LocalPart>(), mine);
    EXPECT_EQ(FindOtherFilesLocalPart(go), other);
}
