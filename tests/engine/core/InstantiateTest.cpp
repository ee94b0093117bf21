/*
 * Covers the copying of object trees, from live objects and from JSON templates, and the lookup of
 * components by type. In a copy, references between members of the tree point at their
 * counterparts in the new tree, while references leading outside stay as they are. Component types
 * that are not registered are left out of the copy with a log entry. The last test pins down the
 * search order and how inactive, kept and destroyed objects count.
 */
#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "SerializeTestTypes.h"

using namespace engine;
using namespace sertest;

namespace {

// Has no registration, so a copy cannot recreate it.
class Unregistered : public Component {};

using InstantiateTest = ScratchTest;

TEST_F(InstantiateTest, CopiesTheTreeAndPointsInternalReferencesIntoTheCopy) {
    GameObject* outside = GameObject::Create("Outside");
    auto* outsideTarget = outside->AddComponent<SerTarget>();

    GameObject* root = GameObject::Create("Root");
    root->SetLayer(3);
    root->SetTag("Player");
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(root->transform(), false);
    arm->transform()->SetLocalPosition({1, 2, 3});
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->transform()->SetParent(arm->transform(), false);
    hidden->SetActive(false);
    auto* armTarget = arm->AddComponent<SerTarget>();
    armTarget->_hp = 11;
    auto* m = root->AddComponent<SerMover>();
    m->_target = armTarget;
    m->_point = hidden->transform();
    m->_other = outside;
    // One reference into the tree and one out of it in the same list, so the choice between
    // redirecting and keeping has to be made for each element.
    m->_targets = {armTarget, outsideTarget};
    m->_speed = 6;
    m->_label = "orig";
    m->SetEnabled(false);
    // A second component of the same type on the same object. Its target differs from the first
    // one's, so a mix-up between the two would show in the copy.
    auto* self = root->AddComponent<SerMover>();
    self->_target = outsideTarget;

    // The originals woke when they were added; resetting here leaves only the copy's Awake calls
    // in the count.
    SerMover::awakeCount = 0;
    GameObject* copy = Object::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->name(), "Root");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->scene(), root->scene());
    Transform* copyArm = copy->transform()->Find("Arm");
    ASSERT_NE(copyArm, nullptr);
    Transform* copyHidden = copy->transform()->Find("Arm/Hidden");
    ASSERT_NE(copyHidden, nullptr);
    EXPECT_FALSE(copyHidden->gameObject()->activeSelf());
    EXPECT_NEAR(copyArm->localPosition().y, 2.0f, 1e-5f);

    auto movers = copy->GetComponents<SerMover>();
    ASSERT_EQ(movers.size(), 2u);
    SerMover* cm = movers[0];
    // The expected target is found by walking the copy, so a reference still pointing at the
    // original Arm fails here, although both targets hold the same _hp.
    EXPECT_EQ(cm->_target.get(), copyArm->gameObject()->GetComponent<SerTarget>());
    EXPECT_EQ(cm->_target->_hp, 11);
    EXPECT_EQ(cm->_point.get(), copyHidden);
    EXPECT_EQ(cm->_other.get(), outside);  // outside the copied subtree: kept
    ASSERT_EQ(cm->_targets.size(), 2u);
    EXPECT_EQ(cm->_targets[0].get(), cm->_target.get());
    EXPECT_EQ(cm->_targets[1].get(), outsideTarget);
    EXPECT_FLOAT_EQ(cm->_speed, 6.0f);
    EXPECT_EQ(cm->_label, "orig");
    EXPECT_FALSE(cm->enabled());
    EXPECT_EQ(movers[1]->_target.get(), outsideTarget);
    // The original is untouched, and Awake saw the copied reference in place.
    EXPECT_EQ(m->_target.get(), armTarget);
    // Both copied movers woke, the disabled one included: a disabled component on an active object
    // still gets its Awake.
    EXPECT_EQ(SerMover::awakeCount, 2);
    EXPECT_EQ(cm->awakeSawTargetHp, 11);
}

TEST_F(InstantiateTest, UnderAParentTheCopyKeepsItsLocalPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* original = GameObject::Create("Orig");
    original->transform()->SetPosition({0, 1, 0});
    GameObject* underParent = Object::Instantiate(original, parent->transform());
    EXPECT_EQ(underParent->parentObject(), parent);
    // The original has no parent, so its local position is (0, 1, 0). Kept as local under a parent
    // at x = 10, it becomes (10, 1, 0) in the world.
    EXPECT_NEAR(underParent->transform()->position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(underParent->transform()->localPosition().y, 1.0f, 1e-5f);

    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 2});
    GameObject* free = Object::Instantiate(child);
    EXPECT_EQ(free->parentObject(), nullptr);
    // The child's local (0, 0, 2) is (10, 0, 2) in the world. Copying the local values alone would
    // put the free copy at x = 0.
    EXPECT_NEAR(free->transform()->position().x, 10.0f, 1e-5f);  // no parent: the world pose
    EXPECT_NEAR(free->transform()->position().z, 2.0f, 1e-5f);
}

TEST_F(InstantiateTest, TemplatesByPathAndProblems) {
    // "_target" names a node by its "id", and the reference ends up at the SerTarget component on
    // that node.
    assets.Write("Prefabs/Pair.json", R"({"name": "Pair", "active": false, "components": [{"type": "SerMover", "fields": {"_target": "b"}}],
        "children": [{"id": "b", "name": "B", "components": [{"type": "SerTarget"}]}]})");
    GameObject* a = Object::Instantiate("Prefabs/Pair");
    GameObject* b = Object::Instantiate(std::string("Prefabs/Pair"));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->activeSelf());  // the template's own "active"
    EXPECT_EQ(a->GetComponent<SerMover>()->_target.get(), a->transform()->Find("B")->gameObject()->GetComponent<SerTarget>());
    // Each instance resolves "b" within its own tree, so two copies of one template do not share a
    // target.
    EXPECT_NE(a->GetComponent<SerMover>()->_target.get(), b->GetComponent<SerMover>()->_target.get());
    EXPECT_EQ(a->scene(), SceneManager::activeScene());

    Log::Capture log;
    EXPECT_EQ(Object::Instantiate("Prefabs/Missing"), nullptr);
    GameObject* withStranger = GameObject::Create("S");
    withStranger->AddComponent<Unregistered>();
    GameObject* copy = Object::Instantiate(withStranger);
    // The unregistered component costs only itself; its object is still copied.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(log.Contains("unregistered type Unregistered"));
}

TEST_F(InstantiateTest, FindObjectOfTypeTakesTheFirstActiveInHierarchyOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* a1 = GameObject::Create("A1");
    a1->transform()->SetParent(a->transform(), false);
    GameObject* a2 = GameObject::Create("A2");
    a2->transform()->SetParent(a->transform(), false);
    GameObject* b = GameObject::Create("B");
    // A1, A2 and B each carry a target, in hierarchy order. A has none, so switching it off later
    // tests only what its children inherit.
    auto* t1 = a1->AddComponent<SerTarget>();
    auto* t2 = a2->AddComponent<SerTarget>();
    auto* tb = b->AddComponent<SerTarget>();
    GameObject* kept = GameObject::Create("Kept");
    auto* tk = kept->AddComponent<SerTarget>();
    Object::DontDestroyOnLoad(kept);

    EXPECT_EQ(FindObjectOfType<SerTarget>(), t1);
    a1->SetActive(false);
    EXPECT_EQ(FindObjectOfType<SerTarget>(), t2);
    // Passing true lets inactive objects count, which puts A1 in front again.
    EXPECT_EQ(FindObjectOfType<SerTarget>(true), t1);
    // A2 stays active in itself, but an inactive parent is enough to leave it out.
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<SerTarget>(), tb);
    EXPECT_EQ(FindObjectsOfType<SerTarget>(), (std::vector<SerTarget*>{tb, tk}));
    b->SetActive(false);
    EXPECT_EQ(FindObjectOfType<SerTarget>(), tk);  // the kept objects come after the scene
    // This destroys the component and not its object. No frame is stepped before the search, so it
    // is marked but not yet torn down.
    Object::Destroy(tk);
    EXPECT_EQ(FindObjectOfType<SerTarget>(), nullptr);  // marked for destruction counts as gone
    EXPECT_EQ(FindObjectOfType<SerMover>(), nullptr);
}

}  // namespace
