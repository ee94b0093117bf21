#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "libs/vcam/CameraBrain.h"
#include "tests/support/RuntimeFixture.h"

using engine::GameObject;
using engine::Vector3;
using namespace vcam;

namespace {

class BrainTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        auto* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<engine::Camera>();
        brain = go->AddComponent<CameraBrain>();
        board = Make("Board", 10, {0, 10, -10}, 40);
        crash = Make("Crash", 10, {5, 3, 0}, 20);
    }
    VirtualCamera* Make(const char* name, int priority, Vector3 at, float fov) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        v->SetFieldOfView(fov);
        return v;
    }
    Vector3 CameraAt() const { return camera->transform()->position(); }
    engine::Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera *board = nullptr, *crash = nullptr;
};

}  // namespace

TEST_F(BrainTest, PriorityActivationAndTies) {
    Frames(1);
    // Equal priority: the one enabled last wins; the first live camera is a cut.
    EXPECT_EQ(brain->ActiveVirtualCamera(), crash);
    EXPECT_EQ(CameraAt(), Vector3(5, 3, 0));
    EXPECT_EQ(camera->fieldOfView(), 20.0f);
    EXPECT_TRUE(crash->IsLive());
    EXPECT_FALSE(board->IsLive());

    brain->SetDefaultBlend(BlendStyle::Cut, 0);
    struct Step {
        const char* what;
        std::function<void()> change;
        VirtualCamera* expect;
    };
    Step steps[] = {
        {"raise board", [&] { board->SetPriority(11); }, board},
        {"deactivate board", [&] { board->gameObject()->SetActive(false); }, crash},
        {"reactivate board", [&] { board->gameObject()->SetActive(true); }, board},
        {"priority 99", [&] { crash->SetPriority(99); }, crash},
        {"disable component", [&] { crash->SetEnabled(false); }, board},
        {"tie after re-enable", [&] { board->SetPriority(10); crash->SetPriority(10); crash->SetEnabled(true); }, crash},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        Frames(1);  // the change shows in the same frame
        EXPECT_EQ(brain->ActiveVirtualCamera(), s.expect);
        EXPECT_EQ(CameraAt(), s.expect->transform()->position());
    }
    crash->gameObject()->SetActive(false);
    board->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(CameraAt(), Vector3(5, 3, 0));  // the last shot stays
}

TEST_F(BrainTest, BlendsEaseInOutOverItsTime) {
    Frames(1);
    board->SetPriority(20);
    Frames(1);  // switch frame: blend starts and advances by one frame
    EXPECT_TRUE(brain->IsBlending());
    Frames(14);  // 0.25 s into a 0.5 s ease in-out: exactly half way
    Vector3 mid = (Vector3(5, 3, 0) + Vector3(0, 10, -10)) * 0.5f;
    EXPECT_NEAR((CameraAt() - mid).magnitude(), 0, 1e-3);
    EXPECT_NEAR(camera->fieldOfView(), 30.0f, 1e-3);
    Frames(5);  // ease in-out: past half time it is further than linear
    float linear = 20.0f / 30.0f;
    EXPECT_GT((CameraAt() - Vector3(5, 3, 0)).magnitude() / (Vector3(0, 10, -10) - Vector3(5, 3, 0)).magnitude(), linear);
    Frames(10);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraAt(), Vector3(0, 10, -10));
    EXPECT_EQ(camera->fieldOfView(), 40.0f);
    // The blend follows a moving target and a mid-blend switch starts from where the view is.
    board->SetPriority(0);
    Frames(10);
    Vector3 during = CameraAt();
    board->SetPriority(30);
    Frames(1);
    EXPECT_LT((CameraAt() - during).magnitude(), 0.5f);
}

TEST_F(BrainTest, FollowAndLookAt) {
    auto* target = GameObject::Create("Mover");
    target->transform()->SetPosition({2, 0, 8});
    crash->SetFollow(target->transform());
    crash->SetFollowOffset({0, 4, -6});
    crash->SetLookAt(target->transform());
    Frames(1);
    EXPECT_EQ(CameraAt(), Vector3(2, 4, 2));
    Vector3 f = camera->transform()->forward();
    EXPECT_NEAR((f - Vector3(0, -4, 6).normalized()).magnitude(), 0, 1e-4);
    target->transform()->SetPosition({3, 0, 8});
    Frames(1);
    EXPECT_EQ(CameraAt(), Vector3(3, 4, 2));
    engine::Object::Destroy(target);
    Frames(2);  // a destroyed target leaves the camera on its own transform
    EXPECT_EQ(CameraAt(), Vector3(5, 3, 0));
}
