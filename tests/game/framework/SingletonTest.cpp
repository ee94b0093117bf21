/*
 * Pins down the lifetime rules of three singleton bases: a plain object made on first access, a
 * component found in a scene, and a component that outlives scene loads. The component cases
 * mostly register a scene under a name, load it, step frames so that destruction and loads take
 * effect, and compare what I() returns with the objects left in the scene. Ref handles held across
 * a reload show whether the old instance died. Counters on the test types are static, so they
 * outlive a runtime and a case has to know their starting value.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/framework/NelSingletonComponent.h"
#include "game/framework/Singleton.h"
#include "game/framework/SingletonComponent.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

// The count rises once per construction and is not reset when a runtime ends, which lets one test
// tell an instance reused from an instance made anew.
struct Counted : hayfield::Singleton<Counted> {
    Counted() { ++made; }
    static inline int made = 0;
};

struct SceneService : hayfield::SingletonComponent<SceneService> {};
struct KeptService : hayfield::SingletonComponent<KeptService> {
    // With true the object outlives a scene load. SceneService leaves the base's answer alone, and
    // its test expects it to stay in the active scene and die with it.
    bool _isDontDestroy() const override { return true; }
};
// Counts Start calls, so a surplus copy that is removed before its Start leaves the count
// unchanged.
struct Manager : hayfield::NelSingletonComponent<Manager> {
    void Start() override { ++started; }
    static inline int started = 0;
};

class SingletonTest : public hftest::RuntimeTest {
protected:
    // A scene whose build adds one object per entry, each with a T; the flag sets IsDontDestroy.
    template <class T>
    static void Register(const std::string& name, int copies, bool active = true) {
        // The builder is stored under the name and runs on each load, after Register has returned,
        // so both parameters are captured by value.
        SceneManager::RegisterScene(name, [copies, active](const std::string&, engine::Scene& scene) {
            for (int i = 0; i < copies; ++i) {
                GameObject* go = GameObject::Create("copy" + std::to_string(i), &scene);
                go->AddComponent<T>();
                // Applied after the component is added, so with false the scene ends up holding a
                // T on an inactive object.
                go->SetActive(active);
            }
            return true;
        });
    }
};

// The first check needs a process in which nothing has used Counted before this test.
TEST(PlainSingleton, MadeOnceOnFirstAccessAndOncePerRuntime) {
    EXPECT_EQ(Counted::made, 0);
    {
        // The scope ends this runtime before the next is built. The count then goes from 1 to 2,
        // because the instance belongs to a runtime and not to the process.
        engine::Runtime runtime(hftest::HeadlessOptions());
        Counted& a = Counted::I();
        Counted& b = Counted::I();
        EXPECT_EQ(&a, &b);
        EXPECT_EQ(Counted::made, 1);
    }
    engine::Runtime next(hftest::HeadlessOptions());
    Counted::I();
    EXPECT_EQ(Counted::made, 2);  // the next runtime starts with its own
}

TEST_F(SingletonTest, SceneComponentDuplicateDestroysItsObjectAndReloadFindsTheNewInstance) {
    Register<SceneService>("TwoServices", 2);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("TwoServices"));
    // Held as a Ref and not a raw pointer, since the test later asks whether the instance is dead.
    Ref<SceneService> first = SceneService::I();
    ASSERT_TRUE(first);
    Frames(1);
    // Two root objects were built; the duplicate took its whole object with it, so one remains.
    EXPECT_EQ(SceneManager::activeScene()->rootObjects().size(), 1u);
    EXPECT_EQ(SceneService::I(), first.get());
    EXPECT_EQ(first->gameObject()->scene(), SceneManager::activeScene());  // not kept

    SceneManager::LoadScene("TwoServices");
    // LoadScene, unlike LoadSceneImmediate, is given a frame to take effect before the result is
    // read.
    Frames(1);
    EXPECT_FALSE(first);
    Ref<SceneService> second = SceneService::I();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->gameObject()->scene(), SceneManager::activeScene());
}

TEST_F(SingletonTest, InactiveOnlyInstanceReadsEmpty) {
    Register<SceneService>("InactiveService", 1, false);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("InactiveService"));
    EXPECT_EQ(SceneService::I(), nullptr);
    // The root list still holds the inactive object, so it can be reached here although I() does
    // not report it.
    SceneManager::activeScene()->rootObjects()[0]->SetActive(true);
    EXPECT_NE(SceneService::I(), nullptr);
}

TEST_F(SingletonTest, KeptSceneComponentSurvivesReloadWhileItsCopyGoes) {
    Register<KeptService>("KeptService", 1);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("KeptService"));
    Ref<KeptService> kept = KeptService::I();
    SceneManager::LoadScene("KeptService");
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(KeptService::I(), kept.get());
    // The reload built a fresh copy that gave way to the kept instance, and the kept object is no
    // root of this scene, so none are left.
    EXPECT_TRUE(SceneManager::activeScene()->rootObjects().empty());
}

TEST_F(SingletonTest, PersistentComponentKeepsTheFirstAndACopyNeverStarts) {
    // The count is static and may carry over from another test in the same process.
    Manager::started = 0;
    Register<Manager>("Managers", 2);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Managers"));
    Ref<Manager> first = Manager::I();
    Frames(1);
    EXPECT_EQ(Manager::started, 1);
    EXPECT_EQ(first->gameObject()->scene(), SceneManager::dontDestroyOnLoadScene());

    SceneManager::LoadScene("Managers");
    // The extra frame gives a copy that wrongly survived the reload time to run its Start and
    // raise the count.
    Frames(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(Manager::I(), first.get());
    EXPECT_EQ(Manager::started, 1);
    EXPECT_TRUE(SceneManager::activeScene()->rootObjects().empty());
}

TEST_F(SingletonTest, PersistentComponentWithTheSwitchOffAllowsSeveral) {
    SceneManager::RegisterScene("LooseManagers", [](const std::string&, engine::Scene& scene) {
        // The switch is cleared only after AddComponent returns, so both objects can survive only
        // if the base reads it later than that.
        for (int i = 0; i < 2; ++i) GameObject::Create("m", &scene)->AddComponent<Manager>()->IsDontDestroy = false;
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("LooseManagers"));
    Frames(1);
    EXPECT_EQ(SceneManager::activeScene()->rootObjects().size(), 2u);
    EXPECT_EQ(Manager::I(), SceneManager::activeScene()->rootObjects()[0]->GetComponent<Manager>());
}

}  // namespace

// I() remembers a missing instance; each way one can appear must still be seen.
TEST_F(SingletonTest, MissingInstanceIsFoundOnceMadeActivatedOrLoaded) {
    struct Other : engine::Component {};
    EXPECT_EQ(SceneService::I(), nullptr);
    // A new component of another type must not turn the remembered absence into a false hit.
    GameObject::Create("other")->AddComponent<Other>();
    EXPECT_EQ(SceneService::I(), nullptr);

    GameObject* made = GameObject::Create("made");
    SceneService* service = made->AddComponent<SceneService>();
    EXPECT_EQ(SceneService::I(), service);
    engine::Object::Destroy(made);
    Frames(1);
    EXPECT_EQ(SceneService::I(), nullptr);

    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    service = child->AddComponent<SceneService>();
    // The child is active itself, but its parent is not, so the service does not count as present.
    EXPECT_EQ(SceneService::I(), nullptr);
    // Nothing touches the child or its component here; a change on an ancestor alone must make I()
    // look again.
    parent->SetActive(true);
    EXPECT_EQ(SceneService::I(), service);
    engine::Object::Destroy(parent);
    Frames(1);
    EXPECT_EQ(SceneService::I(), nullptr);

    Register<SceneService>("OneService", 1);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("OneService"));
    EXPECT_NE(SceneService::I(), nullptr);
}
