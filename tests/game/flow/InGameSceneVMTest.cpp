/*
 * Drives the in-game HUD through its buttons and through fed key events, then reads the level
 * label, the stored count and the number of scene loads to see what each one did. Frames have to
 * run between an action and its check, because the reload and the new label come with them. The
 * later tests use small probe types to pin down the base view model's life cycle: when a model is
 * disposed, and in what order Prepare, Bind and SetEvent run.
 */
#include "game/flow/InGameSceneVM.h"

#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/NormalStageService.h"
#include "libs/task/TaskCompletionSource.h"
#include "HudFixture.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using hayfield::InGameSceneVM;

class InGameSceneVMTest : public hftest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        LoadHud();
    }
    // Looked up afresh on each call, because a reload replaces the HUD and a pointer kept from
    // before it would refer to the old scene's object.
    static InGameSceneVM* Hud() { return engine::FindObjectOfType<InGameSceneVM>(); }
    static std::string Label() { return Hud()->stageLevel()->text(); }
    // Feeds the down event alone, so the key stays held until Release feeds the matching up event.
    static void Press(KeyCode k) { Input::Feed({InputEvent::Kind::KeyDown, {}, 0, k}); }
    static void Release(KeyCode k) { Input::Feed({InputEvent::Kind::KeyUp, {}, 0, k}); }
};

TEST_F(InGameSceneVMTest, ClearAdvancesAndResetReturnsToLevelOneAfterTheReload) {
    EXPECT_EQ(Label(), "LEVEL 1");
    Hud()->clearBtn()->onClick().Invoke();
    Frames(2);
    EXPECT_EQ(Label(), "LEVEL 2");
    Hud()->clearBtn()->onClick().Invoke();
    Frames(2);
    EXPECT_EQ(Label(), "LEVEL 3");
    Hud()->resetBtn()->onClick().Invoke();
    Frames(2);
    EXPECT_EQ(Label(), "LEVEL 1");
}

TEST_F(InGameSceneVMTest, KeyAResetsAndRWithAReloadsOnce) {
    // The count starts at 1, so two additions make it 3.
    hayfield::NormalStageService::I().AddTotalCount();
    hayfield::NormalStageService::I().AddTotalCount();
    Press(KeyCode::R);
    Frames(2);
    EXPECT_EQ(Label(), "LEVEL 3");  // R alone keeps the number
    Release(KeyCode::R);
    Press(KeyCode::A);
    Frames(2);
    EXPECT_EQ(Label(), "LEVEL 1");
    Release(KeyCode::A);
    Frames(1);

    // The reset left the count at 1. Raising it to 2 makes the LEVEL 1 expected below proof of a
    // second reset.
    hayfield::NormalStageService::I().AddTotalCount();
    engine::Trace::Capture trace;
    // Both keys go down before a frame runs, so the restart and the reset fall together and must
    // still end in a single load.
    Press(KeyCode::R);
    Press(KeyCode::A);
    Frames(2);
    EXPECT_EQ(trace.Count("SceneLoaded"), 1);
    EXPECT_EQ(Label(), "LEVEL 1");
}

// A player's build: no clear or reset button, key A does nothing; the restart button and key R
// restart the level and keep the number.
class PlayerHudTest : public InGameSceneVMTest {
protected:
    // Set in the constructor because gtest runs it before SetUp, which loads the HUD; the flag has
    // to be in place by then.
    PlayerHudTest() { developerMode = false; }
};

TEST_F(PlayerHudTest, OnlyRestartIsOfferedAndKeyACannotWipeProgress) {
    hayfield::NormalStageService::I().AddTotalCount();
    hayfield::NormalStageService::I().AddTotalCount();
    Frames(1);
    // The button still exists and is merely inactive, which is why it can be reached here and
    // clicked further down.
    EXPECT_FALSE(Hud()->clearBtn()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Hud()->resetBtn()->gameObject()->activeInHierarchy());
    ASSERT_NE(Hud()->restartBtn(), nullptr);
    EXPECT_TRUE(Hud()->restartBtn()->gameObject()->activeInHierarchy());

    engine::Trace::Capture trace;
    Press(KeyCode::A);
    Frames(2);
    Release(KeyCode::A);
    Frames(1);
    EXPECT_EQ(trace.Count("SceneLoaded"), 0);
    EXPECT_EQ(hayfield::NormalStageService::I().TotalCount(), 3);

    Hud()->clearBtn()->onClick().Invoke();  // not wired: a stray call changes nothing
    Frames(2);
    EXPECT_EQ(hayfield::NormalStageService::I().TotalCount(), 3);

    Hud()->restartBtn()->onClick().Invoke();
    Frames(2);
    EXPECT_EQ(trace.Count("SceneLoaded"), 1);
    EXPECT_EQ(Label(), "LEVEL 3");
    Press(KeyCode::R);
    Frames(2);
    // The capture has run since before key A, so this total is the restart button's load plus the
    // one from key R.
    EXPECT_EQ(trace.Count("SceneLoaded"), 2);
    EXPECT_EQ(Label(), "LEVEL 3");
}

struct ProbeModel : hayfield::Model {
    void Dispose() override { ++disposed; }
    // Static, so the count outlives the models it counts. Other tests share it, hence the reset to
    // 0 before use.
    static inline int disposed = 0;
};
struct ProbeVM : hayfield::VM<ProbeModel> {};

TEST_F(InGameSceneVMTest, OnlyASetModelIsDisposedWithItsViewModel) {
    ProbeModel::disposed = 0;
    // Never given to Init, so it holds no model and its destruction must leave the count at 0.
    auto* unset = engine::GameObject::Create("unset")->AddComponent<ProbeVM>();
    auto* set = engine::GameObject::Create("set")->AddComponent<ProbeVM>();
    set->Init(std::make_shared<ProbeModel>());
    engine::Object::Destroy(unset->gameObject());
    Frames(1);
    EXPECT_EQ(ProbeModel::disposed, 0);
    engine::Object::Destroy(set->gameObject());
    Frames(1);
    EXPECT_EQ(ProbeModel::disposed, 1);
}

}  // namespace

namespace {

// Prepare ends when the test says so; Bind and SetEvent record the order of the steps.
struct SlowVM : hayfield::VM<ProbeModel> {
    task::TaskCompletionSource<void> ready;
    std::vector<std::string> steps;
    task::Task<void> Prepare() override {
        steps.push_back("Prepare");
        // The task stays pending until the test completes the source, so the step is recorded well
        // before Prepare is over.
        return ready.GetTask();
    }
    void Bind() override { steps.push_back("Bind"); }
    void SetEvent() override { steps.push_back("SetEvent"); }
};

TEST_F(InGameSceneVMTest, InitAsyncWaitsForPrepareAndInitNeverPrepares) {
    auto* vm = engine::GameObject::Create("slow")->AddComponent<SlowVM>();
    task::Task<void> init = vm->InitAsync(std::make_shared<ProbeModel>());
    // Passing frames alone must not finish Prepare; Bind and SetEvent have to wait for the source.
    Frames(3);
    EXPECT_FALSE(init.IsCompleted());
    EXPECT_EQ(vm->steps, std::vector<std::string>{"Prepare"});
    vm->ready.TrySetResult();
    Frames(1);
    EXPECT_TRUE(init.IsCompleted());
    EXPECT_EQ(vm->steps, (std::vector<std::string>{"Prepare", "Bind", "SetEvent"}));

    auto* plain = engine::GameObject::Create("plain")->AddComponent<SlowVM>();
    plain->Init(std::make_shared<ProbeModel>());
    // Checked without running a frame, so Init must have done both steps before it returned.
    EXPECT_EQ(plain->steps, (std::vector<std::string>{"Bind", "SetEvent"}));
}

}  // namespace
