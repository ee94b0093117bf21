/*
 * Checks that a controller publishes its list of actions in order, one per key press or on a timer
 * in auto-play. The fixture subscribes to the action message before a controller exists and stores
 * what arrives in seen, with its time, so tests compare ids and gaps. Later tests cover what a
 * camera action does to its virtual camera, how the list is read from scene JSON and which records
 * a copied controller shares with its original.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/SceneLoader.h"
#include "game/promo/CreativeController.h"
#include "libs/rx/MessageBroker.h"
#include "libs/vcam/VirtualCamera.h"
#include "PromoTestSupport.h"

using namespace hayfield;
using engine::KeyCode;

namespace {

// One received message. The time gives the gaps between actions, and the shared pointer allows a
// test to check that the message carries the list's own record and not a copy.
struct Seen {
    int id;
    float time;
    std::shared_ptr<CRActionData> data;
};

class CreativeControllerTest : public promotest::PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        // Subscribing here, ahead of Make, is what catches action 0, which auto-play publishes as
        // soon as the controller starts.
        rx::MessageBroker::Default()
            .Receive<CRActionMessage>()
            .Subscribe([this](const CRActionMessage& m) { seen.push_back({m.Data()->ID(), engine::Time::time(), m.Data()}); });
    }
    // A controller with actions of ids 0..n-1 and the given auto-play intervals.
    CreativeController* Make(std::vector<float> intervals, bool autoPlay) {
        // The object stays inactive until the list and the auto-play flag are set, because the
        // start already acts on both. Activated earlier, the controller could start with an empty
        // list.
        auto* go = engine::GameObject::Create("Creative");
        go->SetActive(false);
        auto* c = go->AddComponent<CreativeController>();
        std::vector<std::shared_ptr<CRActionData>> list;
        for (size_t i = 0; i < intervals.size(); ++i) {
            auto d = std::make_shared<CRActionData>(CRActionType::Release, static_cast<int>(i));
            d->SetAutoPlayInterval(intervals[i]);
            list.push_back(d);
        }
        c->SetActionDataList(std::move(list));
        c->SetAutoPlay(autoPlay);
        go->SetActive(true);
        Frames(1);  // Start
        return c;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (auto& s : seen) ids.push_back(s.id);
        return ids;
    }
    std::vector<Seen> seen;
};

TEST_F(CreativeControllerTest, ARecordIsMadeWithIntervalOneAndSharedByItsMessage) {
    CRActionData d(CRActionType::Camera, 7);
    EXPECT_EQ(d.ActionType(), CRActionType::Camera);
    EXPECT_EQ(d.ID(), 7);
    EXPECT_EQ(d.AutoPlayInterval(), 1.0f);
    EXPECT_EQ(d.Reference(), nullptr);
    EXPECT_EQ(d.StrValue(), "");
    CreativeController* c = Make({1, 1}, false);
    Tap(KeyCode::LeftShift);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data.get(), c->actionDataList()[0].get());
    EXPECT_EQ(CreativeController::I(), c);
}

TEST_F(CreativeControllerTest, ManualPlayRunsOneActionPerPressAndStopsAfterTheLast) {
    CreativeController* c = Make({1, 1, 1}, false);
    EXPECT_TRUE(seen.empty());
    // The fourth press finds no action left: it publishes nothing, and the index stays at 3, the
    // size of the list.
    for (int press = 1; press <= 4; ++press) Tap(KeyCode::LeftShift);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c->currentIndex(), 3);
    Tap(KeyCode::Space);  // another key does nothing
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CreativeControllerTest, AnEmptyListPublishesNothingWithTheKeyOrInAutoPlay) {
    Make({}, false);
    Tap(KeyCode::LeftShift);
    // Three seconds are well past the default interval of 1, so a step that came late would show
    // up as well.
    Make({}, true);
    Seconds(3);
    EXPECT_TRUE(seen.empty());
}

TEST_F(CreativeControllerTest, AutoPlayWaitsEachActionsIntervalAndIgnoresTheKey) {
    Make({1, 2, 3}, true);
    EXPECT_EQ(seen.size(), 1u);  // action 0 at start
    // Six seconds cover the sum of the intervals, 1 + 2 + 3. Meanwhile the key goes down at frames
    // 0, 40, 80 and so on and up 20 frames later; a press that counted would bring an action
    // forward and break the gaps below.
    for (int i = 0; i < 6 * 60; ++i) {
        if (i % 20 == 0) promotest::Key(KeyCode::LeftShift, i % 40 == 0);
        Frames(1);
    }
    ASSERT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    // An action's interval is the wait after it, before the next one: action 1 comes 1 s after
    // action 0, and action 2 another 2 s later, at 3 s. The tolerance allows one frame of lateness
    // per wait, hence two for the second check.
    EXPECT_NEAR(seen[1].time - seen[0].time, 1.0f, 1.0f / 60 + 1e-4f);
    EXPECT_NEAR(seen[2].time - seen[0].time, 3.0f, 2.0f / 60 + 1e-4f);
}

TEST_F(CreativeControllerTest, AutoPlayIsDecidedAtEachStep) {
    CreativeController* c = Make({1, 1, 1}, true);
    c->SetAutoPlay(false);  // the pending wait still runs action 1; after it the chain stops
    Seconds(5);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
}

TEST_F(CreativeControllerTest, APendingWaitNeverReachesADestroyedController) {
    CreativeController* c = Make({1, 1, 1}, true);
    ASSERT_EQ(seen.size(), 1u);
    // Action 1 was due a second after the start. Four seconds would bring out both remaining
    // actions if the wait outlived its controller.
    engine::Object::Destroy(c->gameObject());
    Seconds(4);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(CreativeController::I(), nullptr);
}

TEST_F(CreativeControllerTest, ACameraActionIsPublishedBeforeItsCameraGoesLive) {
    auto* camObj = engine::GameObject::Create("Shot");
    auto* cam = camObj->AddComponent<vcam::VirtualCamera>();
    cam->SetPriority(5);
    CreativeController* c = Make({1}, false);
    auto camera = std::make_shared<CRActionData>(CRActionType::Camera, 0);
    camera->SetReference(camObj);
    c->SetActionDataList({camera});
    // Starts at a value the camera never has here, so a message that did not arrive cannot pass
    // for one that did.
    int priorityAtMessage = -1;
    rx::MessageBroker::Default().Receive<CRActionMessage>().Subscribe(
        [&](const CRActionMessage& m) { priorityAtMessage = m.Data()->Reference()->GetComponent<vcam::VirtualCamera>()->priority(); });
    Tap(KeyCode::LeftShift);
    // The subscriber saw the authored 5, so listeners run while the old camera setup still stands;
    // the priority is raised only after publishing.
    EXPECT_EQ(priorityAtMessage, 5);
    EXPECT_EQ(cam->priority(), CreativeController::LIVE_PRIORITY);
}

TEST_F(CreativeControllerTest, ACameraActionWithoutAVirtualCameraLogsItsIndexAndTheChainGoesOn) {
    engine::Log::Capture log;
    auto* plain = engine::GameObject::Create("NoCamera");
    auto* go = engine::GameObject::Create("Creative");
    go->SetActive(false);
    auto* c = go->AddComponent<CreativeController>();
    // The ids start at 10 so that they differ from the list positions: the warnings expected below
    // name 1 and 2, which are indexes and not ids.
    auto a0 = std::make_shared<CRActionData>(CRActionType::Release, 10);
    auto a1 = std::make_shared<CRActionData>(CRActionType::Camera, 11);
    a1->SetReference(plain);
    auto a2 = std::make_shared<CRActionData>(CRActionType::Camera, 12);  // no reference at all
    auto a3 = std::make_shared<CRActionData>(CRActionType::None, 13);
    c->SetActionDataList({a0, a1, a2, a3});
    c->SetAutoPlay(true);
    go->SetActive(true);
    // The records keep the default interval of 1, so the four actions come at about 0, 1, 2 and 3
    // s.
    Seconds(5);
    EXPECT_EQ(Ids(), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("action 1 (Camera) refers to 'NoCamera', which has no virtual camera"));
    EXPECT_TRUE(log.Contains("action 2 (Camera) refers to no object"));
}

TEST_F(CreativeControllerTest, TheListIsAuthoredInSceneJson) {
    // The reference is written as an object id and resolved to the object itself. The second
    // action leaves out its interval and reference, to show that an omitted interval falls back to
    // 1.
    auto doc = nlohmann::json::parse(R"({"objects": [
      {"id": "shot", "name": "Shot", "components": [{"type": "VirtualCamera", "fields": {"_priority": 3}}]},
      {"id": "c", "name": "Creative", "components": [{"type": "CreativeController", "fields": {
        "_autoPlay": false, "_executeKey": "Return",
        "_actionDataList": [
          {"_actionType": "Camera", "_id": 4, "_reference": "shot", "_strValue": "close", "_autoPlayInterval": 2.5},
          {"_actionType": "OpenDoor", "_id": 5}]}}]}]})");
    std::vector<std::string> errors;
    ASSERT_TRUE(engine::SceneLoader::Build(doc, "test.json", *engine::SceneManager::activeScene(), nullptr, errors))
        << (errors.empty() ? "" : errors[0]);
    Frames(1);
    CreativeController* c = CreativeController::I();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->executeKey(), KeyCode::Return);
    ASSERT_EQ(c->actionDataList().size(), 2u);
    const CRActionData& a = *c->actionDataList()[0];
    EXPECT_EQ(a.ActionType(), CRActionType::Camera);
    EXPECT_EQ(a.ID(), 4);
    ASSERT_NE(a.Reference(), nullptr);
    EXPECT_EQ(a.Reference()->name(), "Shot");
    EXPECT_EQ(a.StrValue(), "close");
    EXPECT_EQ(a.AutoPlayInterval(), 2.5f);
    EXPECT_EQ(c->actionDataList()[1]->ActionType(), CRActionType::OpenDoor);
    EXPECT_EQ(c->actionDataList()[1]->AutoPlayInterval(), 1.0f);
    // The authored key replaces LeftShift. The first action is the camera one, so a single tap
    // lifts the camera from its authored 3.
    Tap(KeyCode::Return);
    EXPECT_EQ(a.Reference()->GetComponent<vcam::VirtualCamera>()->priority(), 99);
}

// A copied subtree's script points at the copied camera; the original's records are left alone.
TEST_F(CreativeControllerTest, ACopiedScriptFollowsTheCopyAndLeavesTheOriginalAlone) {
    auto* root = engine::GameObject::Create("Rig");
    auto* shot = engine::GameObject::Create("Shot");
    shot->transform()->SetParent(root->transform(), false);
    shot->AddComponent<vcam::VirtualCamera>();
    auto* outside = engine::GameObject::Create("Outside");
    auto* c = root->AddComponent<CreativeController>();
    // Two kinds of reference: shot lies inside the copied subtree and has a counterpart in the
    // copy, while outside does not.
    auto inner = std::make_shared<CRActionData>(CRActionType::Camera, 1);
    inner->SetReference(shot);
    auto outer = std::make_shared<CRActionData>(CRActionType::Animation, 2);
    outer->SetReference(outside);
    c->SetActionDataList({inner, outer});
    engine::GameObject* copy = engine::Object::Instantiate(root);
    auto* cc = copy->GetComponent<CreativeController>();
    ASSERT_EQ(cc->actionDataList().size(), 2u);
    // The copy needs a record of its own here. Redirecting a shared one would also have moved the
    // original's reference, which the next check rules out.
    EXPECT_EQ(cc->actionDataList()[0]->Reference(), copy->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(c->actionDataList()[0]->Reference(), shot);
    EXPECT_EQ(cc->actionDataList()[1].get(), outer.get());  // nothing to follow: still shared
}

TEST_F(CreativeControllerTest, BadActionsInSceneJsonAreReportedByField) {
    // A faulty action and a piece of the error it must cause. The action is put in as the sole
    // list element, so paths in the messages carry index 0.
    struct Case {
        const char* action;
        const char* message;
    } cases[] = {
        {R"({"_actionType": "Zoom", "_id": 1})", "unknown CRActionType value \"Zoom\""},
        {R"({"_id": 1})", "an action needs an _actionType"},
        {R"({"_actionType": "Camera", "_idd": 1})", "_actionDataList[0]._idd: unknown key"},
        {R"({"_actionType": "Camera", "_autoPlayInterval": -1})", "a wait cannot be negative"},
        {R"({"_actionType": "Camera", "_reference": "nobody"})", "_actionDataList[0]._reference"},
        {R"("Camera")", "expected an action"},
    };
    for (const Case& k : cases) {
        auto doc = nlohmann::json::parse(std::string(R"({"objects": [{"id": "c", "components": [{"type": "CreativeController",
            "fields": {"_actionDataList": [)") + k.action + "]}}]}]}");
        std::vector<std::string> errors;
        engine::Log::Capture quiet;
        EXPECT_FALSE(engine::SceneLoader::Build(doc, "bad.json", *engine::SceneManager::activeScene(), nullptr, errors));
        // Errors are joined before the search, so a case passes wherever its message stands and
        // whatever else is reported beside it.
        std::string all;
        for (auto& e : errors) all += e + "\n";
        EXPECT_NE(all.find(k.message), std::string::npos) << k.action << " gave:\n" << all;
    }
}

}  // namespace
