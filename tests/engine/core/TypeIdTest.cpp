#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/typeid/Parts.h"

using namespace engine;
using namespace typeid_parts;

namespace {

struct Local : Component {};
struct Interface {
    virtual ~Interface() = default;
    virtual int Answer() const = 0;
};
struct WithInterface : Component, Interface {
    int Answer() const override { return 42; }
};

using TypeIdTest = hftest::RuntimeTest;

// A component made in one module is found by its own type and by its base from the test program
// and from a third module, though each holds its own RTTI for the types.
TEST_F(TypeIdTest, OneIdPerTypeAcrossModules) {
    EXPECT_EQ(&TypeIdOf<Part>(), PartIdInMaker());
    EXPECT_EQ(&TypeIdOf<Part>(), PartIdInFinder());
    EXPECT_NE(&TypeIdOf<Part>(), &TypeIdOf<SubPart>());

    GameObject* go = GameObject::Create("Holder");
    SubPart* made = AttachSubPart(go);
    EXPECT_EQ(go->GetComponent<SubPart>(), made);
    EXPECT_EQ(go->GetComponent<Part>(), made);
    EXPECT_EQ(go->GetComponent<Component>(), go->transform());
    EXPECT_EQ(FindPartInFinder(go), made);
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Part>(), made);
    EXPECT_EQ(FindObjectsOfType<SubPart>(), std::vector<SubPart*>{made});
    EXPECT_EQ(go->GetComponent<Part>()->value, 7);
}

// Types local to a source file stay apart though their names read the same.
TEST_F(TypeIdTest, LocalTypesOfOtherFilesAreOtherTypes) {
    GameObject* go = GameObject::Create("Holder");
    Component* theirs = AttachMakersLocal(go);
    EXPECT_EQ(go->GetComponent<Local>(), nullptr);
    Local* ours = go->AddComponent<Local>();
    EXPECT_EQ(go->GetComponent<Local>(), ours);
    EXPECT_NE(&theirs->typeRecord(), &ours->typeRecord());
}

TEST_F(TypeIdTest, InterfacesAndOrderOfComponents) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    Part* first = root->AddComponent<Part>();
    SubPart* second = child->AddComponent<SubPart>();
    auto* w = child->AddComponent<WithInterface>();
    EXPECT_EQ(root->GetComponentsInChildren<Part>(), (std::vector<Part*>{first, second}));
    ASSERT_EQ(root->GetComponentInChildren<Interface>(), static_cast<Interface*>(w));
    EXPECT_EQ(root->GetComponentInChildren<Interface>()->Answer(), 42);
    EXPECT_EQ(second->GetComponentInParent<SubPart>(), second);
    EXPECT_EQ(w->GetComponentInParent<Part>(), second);
    Object::Destroy(second);
    runtime->Step();
    EXPECT_EQ(root->GetComponentsInChildren<Part>(), std::vector<Part*>{first});
}

// A cached "no T" must wake when a subclass of T arrives, and only then.
TEST_F(TypeIdTest, LookupGenerationMovesForSubclassesOnly) {
    const uint64_t start = LookupGeneration<Part>();
    GameObject* go = GameObject::Create("Holder");
    go->AddComponent<Other>();
    EXPECT_EQ(LookupGeneration<Part>(), start);
    AttachSubPart(go);
    EXPECT_NE(LookupGeneration<Part>(), start);
}

}  // namespace
