/*
 * Shows each result popup through the manager, clicks its button and checks that the popup hides
 * and the scene loads once more. The scene is a small one registered by the fixture, whose marker
 * object tells a fresh load from the old scene. Since a reload replaces the manager and its
 * popups, the tests fetch them anew instead of keeping pointers.
 */
#include "game/flow/ResultPopups.h"

#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/flow/NelPopupManager.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::GameObject;
using hayfield::NelPopupManager;

// A scene with the popup manager and a marker object that every load makes afresh.
class ResultPopupsTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The builder runs on every load, so a reload makes a new manager and a new marker. It has
        // to be registered before the load below asks for it by name.
        engine::SceneManager::RegisterScene("PopupScene", [](const std::string&, engine::Scene& scene) {
            GameObject::Create("PopupManager", &scene)->AddComponent<NelPopupManager>();
            GameObject::Create("Marker", &scene);
            return true;
        });
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("PopupScene"));
        Frames(1);
    }
    static NelPopupManager* Manager() { return NelPopupManager::I(); }
    static GameObject* Marker() {
        for (GameObject* go : engine::SceneManager::activeScene()->rootObjects())
            if (go->name() == "Marker") return go;
        return nullptr;
    }
    // A null popup counts as not shown, so a missing one can be passed in as well.
    static bool Shown(const engine::Component* popup) { return popup && popup->gameObject()->activeInHierarchy(); }
};

TEST_F(ResultPopupsTest, EachButtonReloadsTheSceneAndHidesItsPopupWhichStillWorksAfterward) {
    // The popup and its button are given as functions, not pointers, because each round ends in a
    // reload that would leave stored pointers behind.
    struct Case {
        const char* name;
        void (NelPopupManager::*show)();
        engine::Component* (*popup)();
        engine::Button* (*button)();
    } cases[] = {
        {"clear", &NelPopupManager::ShowClearPopup, [] { return static_cast<engine::Component*>(Manager()->clearPopup()); },
         [] { return Manager()->clearPopup()->nextBtn(); }},
        {"game over", &NelPopupManager::ShowGameOverPopup,
         [] { return static_cast<engine::Component*>(Manager()->gameOverPopup()); },
         [] { return Manager()->gameOverPopup()->retryBtn(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) {  // the second round runs after a reload
            EXPECT_FALSE(Shown(c.popup()));
            (Manager()->*c.show)();
            (Manager()->*c.show)();  // twice: still the one popup
            Frames(1);
            EXPECT_TRUE(Shown(c.popup()));
            // Passing true counts inactive objects too, so the hidden clear popup is still found
            // in the game over case.
            EXPECT_EQ(engine::FindObjectsOfType<hayfield::ClearPopup>(true).size(), 1u);
            // The Ref turns false once its object is destroyed, which shows below that the old
            // scene went away.
            engine::Ref<GameObject> marker(Marker());
            engine::Trace::Capture trace;
            c.button()->onClick().Invoke();
            EXPECT_FALSE(Shown(c.popup()));
            EXPECT_TRUE(engine::SceneManager::loadPending());  // asked for before the popup hid
            Frames(1);
            EXPECT_EQ(trace.Count("SceneLoaded"), 1);
            EXPECT_FALSE(marker);  // the scene was built afresh
            EXPECT_NE(Marker(), nullptr);
        }
    }
}

TEST_F(ResultPopupsTest, AMissingPopupIsLoggedOnceAndNothingShows) {
    engine::Object::Destroy(Manager()->clearPopup()->gameObject());
    // Lets the destruction finish before the popup is asked for. The log capture starts
    // afterwards, so it counts the warnings from the show call on.
    Frames(1);
    engine::Log::Capture log;
    Manager()->ShowClearPopup();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no clear popup"));
    EXPECT_FALSE(Shown(Manager()->gameOverPopup()));
}

}  // namespace
