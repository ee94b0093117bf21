/*
 * Pins down when components are called and when objects and scenes come and go. Probe components
 * append their callbacks to one shared list, which the tests clear at chosen points and mostly
 * compare whole, so a missing, extra or misplaced call shows up. Frames are stepped by hand:
 * within one, new components start, then come Update and LateUpdate, then the teardown of what is
 * going away. Further tests use the same fixture for exceptions, fixed steps and transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {
// Shared by all probes, so it shows the order of calls across components and not just within one.
std::vector<std::string> g_calls;

// The tag tells probes apart in the shared list: a probe tagged "c" adds "c.Awake".
struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Logs "<frame>:<callback>" so a table can say in which frame each call came.
void NoteInFrame(const char* what) { g_calls.push_back(std::to_string(Time::frameCount()) + ":" + what); }

// Has no teardown callbacks, so the expected strings in the table end with a LateUpdate.
struct FrameProbe : Component {
    void Awake() override { NoteInFrame("Awake"); }
    void OnEnable() override { NoteInFrame("OnEnable"); }
    void Start() override { NoteInFrame("Start"); }
    void Update() override { NoteInFrame("Update"); }
    void LateUpdate() override { NoteInFrame("LateUpdate"); }
};

// Runs `spawn` from one of its own callbacks.
struct Spawner : Component {
    // Picks the one callback that calls `spawn`. Update and LateUpdate come round each frame, so
    // `spawn` has to guard itself against repeats, and it must be set by then, as calling an empty
    // std::function throws.
    enum When { InStart, InUpdate, InLateUpdate } when = InUpdate;
    std::function<void()> spawn;
    void Start() override { if (when == InStart) spawn(); }
    void Update() override { if (when == InUpdate) spawn(); }
    void LateUpdate() override { if (when == InLateUpdate) spawn(); }
};

// Puts single spaces between entries and none at the ends, to match the `calls` strings of the
// table. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
    std::string r;
    for (const auto& s : v) r += (r.empty() ? "" : " ") + s;
    return r;
}

// Counts before it throws, so `updates` is the number of calls made, not of calls completed.
struct Thrower : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw NullReferenceException("boom");
    }
};
}  // namespace

class LifecycleTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Comes after the base set-up, so a test's list begins with its own calls.
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, CallbacksRunInOrderAndDestroyIsDeferred) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    // No frame has run yet: both calls were made while AddComponent was still at work. Start waits
    // for the first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
    g_calls.clear();
    // A Ref notices that its object is gone, which the raw pointer cannot: afterwards it tests
    // false, reports expired and throws when used.
    Ref<GameObject> ref(go);
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    EXPECT_TRUE(g_calls.empty());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.expired());
    // A destroyed object gets no further Update; it is torn down at the end of the frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_THROW(ref->name(), NullReferenceException);
}

TEST_F(LifecycleTest, InactiveObjectsSleepAndWakeWithTheirParent) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_calls.empty());  // Awake waits until the object is active
    Frames(2);
    EXPECT_TRUE(g_calls.empty());
    // Only the parent is switched. The child was active in itself all along and wakes once nothing
    // above it is inactive; Awake and OnEnable come at once, without a frame.
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    child->GetComponent<Probe>()->SetEnabled(false);
    EXPECT_EQ(g_calls.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, BatchDelaysAwakeUntilEveryComponentExists) {
    {
        // While this is in scope, new components are not woken; leaving the block wakes them all.
        GameObject::Batch batch;
        GameObject* a = GameObject::Create("a");
        a->AddComponent<Probe>("a");
        a->AddComponent<Probe>("b");
        EXPECT_TRUE(g_calls.empty());
    }
    // One by one, each component would get its Awake and OnEnable together. Here both Awakes come
    // before the first OnEnable, so an OnEnable can count on its siblings having woken.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
}

// An object made mid-frame wakes at once; it starts and updates in the first update pass that
// begins after its creation: the same frame from a hook before Update, the next one otherwise.
TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartInTheNextUpdatePass) {
    struct Row {
        const char* where;
        Spawner::When component;  // used when `hook` is Count
        // FramePhase::Count stands for "no hook": the object is then made by a Spawner component.
        // With a real phase a runtime hook makes it, and `component` is not read.
        FramePhase hook;
        // Each entry is "<frame>:<call>". "made" follows OnEnable because it is logged after
        // AddComponent returns, by which time the new probe has woken.
        const char* calls;
    } rows[] = {
        {"another's Start", Spawner::InStart, FramePhase::Count,
         "1:Awake 1:OnEnable 1:made 2:Start 2:Update 2:LateUpdate"},
        {"another's Update", Spawner::InUpdate, FramePhase::Count,
         "1:Awake 1:OnEnable 1:made 2:Start 2:Update 2:LateUpdate"},
        {"another's LateUpdate", Spawner::InLateUpdate, FramePhase::Count,
         "1:Awake 1:OnEnable 1:made 2:Start 2:Update 2:LateUpdate"},
        {"a BeginFrame hook", Spawner::InUpdate, FramePhase::BeginFrame,
         "1:Awake 1:OnEnable 1:made 1:Start 1:Update 1:LateUpdate 2:Update 2:LateUpdate"},
        // The first fixed step at 1/60 s frames comes in frame 2.
        {"a fixed step", Spawner::InUpdate, FramePhase::FixedStep,
         "2:Awake 2:OnEnable 2:made 2:Start 2:Update 2:LateUpdate"},
        {"an AfterUpdate hook", Spawner::InUpdate, FramePhase::AfterUpdate,
         "1:Awake 1:OnEnable 1:made 2:Start 2:Update 2:LateUpdate"},
        {"an EndOfFrame hook", Spawner::InUpdate, FramePhase::EndOfFrame,
         "1:Awake 1:OnEnable 1:made 2:Start 2:Update 2:LateUpdate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        // Ends the old runtime before the next is built; assigning alone would construct the new
        // one while the old still existed. A new runtime also starts the frame count afresh, which
        // the expected strings rely on.
        runtime.reset();
        runtime = std::make_unique<Runtime>(hftest::HeadlessOptions());
        g_calls.clear();
        bool made = false;
        // Holds `made` by reference and is copied into the spawner or the hook, where it is called
        // again in later frames. The flag limits it to one object per row.
        auto spawnOnce = [&made] {
            if (made) return;
            made = true;
            GameObject::Create("made")->AddComponent<FrameProbe>();
            NoteInFrame("made");
        };
        if (row.hook == FramePhase::Count) {
            auto* s = GameObject::Create("spawner")->AddComponent<Spawner>();
            s->when = row.component;
            s->spawn = spawnOnce;
        } else {
            runtime->AddHook(row.hook, spawnOnce);
        }
        // Two frames are enough to tell a Start in the frame of creation from one in the next.
        Frames(2);
        EXPECT_EQ(Joined(g_calls), row.calls);
        runtime.reset();  // before `made` goes out of scope
    }
}

TEST_F(LifecycleTest, AnExceptionInUpdateIsLoggedAndTheLoopGoesOn) {
    Log::Capture log;
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    Frames(3);
    // Three calls in three frames: a component that throws is neither removed nor disabled, and
    // each throw is logged anew.
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(log.Count(LogLevel::Exception), 3);
}

TEST_F(LifecycleTest, SceneLoadsOncePerFrameAndKeepsPersistentObjects) {
    int builds = 0;
    SceneManager::RegisterScene("Next", [&](const std::string&, Scene& s) {
        ++builds;
        GameObject::Create("fresh", &s);
        return true;
    });
    GameObject* keep = GameObject::Create("keep");
    Object::DontDestroyOnLoad(keep);
    Ref<GameObject> old(GameObject::Create("old"));
    // LoadScene only files a request, and the change comes with the next frame. Two requests
    // before it still build the scene once.
    SceneManager::LoadScene("Next");
    SceneManager::LoadScene("Next");
    Frames(1);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(old);
    EXPECT_EQ(keep->scene(), SceneManager::dontDestroyOnLoadScene());
    EXPECT_NE(SceneManager::activeScene()->Find("fresh"), nullptr);
}

// A component that destroys an object it owns from OnDestroy while its scene is torn down:
// the scene frees that object at once, and the end of the frame must not visit it again.
struct Owner : Component {
    GameObject* owned = nullptr;
    void OnDestroy() override {
        g_calls.push_back("owner.OnDestroy");
        // The owned object is in the same scene, so it can be reached twice: through this call and
        // through the teardown itself.
        Object::Destroy(owned);
    }
};

TEST_F(LifecycleTest, ObjectsMarkedDuringSceneTeardownAreNotVisitedAfterTheyAreFreed) {
    SceneManager::RegisterScene("Empty", [](const std::string&, Scene&) { return true; });
    for (int i = 0; i < 8; ++i) {
        auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
        owner->owned = GameObject::Create("owned");
        owner->owned->AddComponent<Probe>("owned");
    }
    Frames(1);
    g_calls.clear();
    SceneManager::LoadScene("Empty");
    // The second frame would bring out an entry for a freed object that was left waiting from the
    // first.
    Frames(2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "owner.OnDestroy"), 8);
    // Exactly 8: each owned probe gets its OnDestroy once, whichever way it was reached first.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "owned.OnDestroy"), 8);
    EXPECT_EQ(SceneManager::activeScene()->Find("owned"), nullptr);
}

// Unloading listeners run while the old scene is whole: after the frame's LateUpdate for a
// deferred load, at once for an immediate one; the kept objects are not part of it.
TEST_F(LifecycleTest, UnloadingListenersSeeTheOldSceneBeforeItGoes) {
    SceneManager::RegisterScene("UnloadNext", [](const std::string&, Scene& s) {
        GameObject::Create("fresh", &s);
        return true;
    });
    Ref<GameObject> keep(GameObject::Create("keep"));
    Object::DontDestroyOnLoad(keep.get());
    Ref<GameObject> old(GameObject::Create("old"));
    old->AddComponent<Probe>("old");
    // Each suffix records a condition that held at that moment. "unloading Untitled +old (kept)"
    // therefore also says that neither "fresh" nor "keep" was found in the scene going away.
    int id = SceneManager::AddUnloadingListener([&](Scene& s) {
        std::string note = "unloading " + s.name();
        if (s.Find("old") && old) note += " +old";
        if (s.Find("fresh")) note += " +fresh";
        if (s.Find("keep")) note += " +keep";
        if (keep && keep->scene() == SceneManager::dontDestroyOnLoadScene()) note += " (kept)";
        g_calls.push_back(note);
    });
    // Lets the probe's Start pass before the list is cleared, so the next frame begins with its
    // Update.
    Frames(1);
    g_calls.clear();

    SceneManager::LoadScene("UnloadNext");
    EXPECT_TRUE(g_calls.empty());
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"old.Update", "old.LateUpdate", "unloading Untitled +old (kept)",
                                                 "old.OnDisable", "old.OnDestroy"}));
    EXPECT_FALSE(old);
    EXPECT_TRUE(keep);

    g_calls.clear();
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("UnloadNext"));
    // No frame was stepped, so the listener ran inside the call. The scene going away is the one
    // loaded before, with its own "fresh", even though the new one has the same name.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"unloading UnloadNext +fresh (kept)"}));

    g_calls.clear();
    SceneManager::RemoveUnloadingListener(id);
    // With the listener removed, both kinds of load must stay silent. The `old` probe went with
    // the first scene, so nothing else writes to the list.
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("UnloadNext"));
    SceneManager::LoadScene("UnloadNext");
    Frames(1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(keep);
    EXPECT_EQ(keep->scene(), SceneManager::dontDestroyOnLoadScene());
}

TEST_F(LifecycleTest, RefusedSceneKeepsTheCurrentOne) {
    Log::Capture log;
    SceneManager::RegisterScene("Bad", [](const std::string&, Scene& s) {
        GameObject::Create("partial", &s);
        // Refuses only after an object has been made, so the load fails with a partly built scene
        // at hand, and the current scene must still survive.
        return false;
    });
    Ref<GameObject> cur(GameObject::Create("cur"));
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Bad"));
    EXPECT_TRUE(cur);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    int steps = 0;
    runtime->AddHook(FramePhase::FixedStep, [&] { ++steps; });
    Frames(60);  // one second at 1/60
    // 50 steps in one second make a step 0.02 s, longer than a frame of 1/60 s. Six frames (0.1 s)
    // therefore hold five steps, and some frames have none.
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::frameCount(), 60);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPose) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    a->SetPosition({1, 2, 3});
    a->SetRotation(Quaternion::Euler(0, 90, 0));
    a->SetLocalScale({2, 2, 2});
    b->SetPosition({5, 0, 0});
    // Passing true keeps the world pose, so b's local pose has to be worked out against a's
    // position, rotation and scale. Kept as local values, (5, 0, 0) would be doubled, turned off
    // the x axis and shifted by (1, 2, 3).
    b->SetParent(a, true);
    Vector3 p = b->position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    EXPECT_EQ(a->Find("b"), b);
    // The search includes the object it starts from, so it returns a's own Transform and not that
    // of its child b.
    EXPECT_EQ(a->gameObject()->GetComponentInChildren<Transform>(), a);
}
