#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

// Records "<own object> enter|exit <other collider's object>" into a list that outlives it.
struct TriggerLog : Component {
    std::vector<std::string>* sink = nullptr;
    void OnTriggerEnter(Collider* other) override { sink->push_back(gameObject()->name() + " enter " + other->gameObject()->name()); }
    void OnTriggerExit(Collider* other) override { sink->push_back(gameObject()->name() + " exit " + other->gameObject()->name()); }
};

class PhysicsTest : public hftest::RuntimeTest {
protected:
    // One frame holding exactly one fixed step.
    void FixedStep() { runtime->Step(0.02f); }
    void FixedSteps(int n) { for (int i = 0; i < n; ++i) FixedStep(); }
    // This step's callbacks, sorted: the order between the two sides of a pair is not promised.
    std::vector<std::string> TakeEvents() {
        auto e = std::exchange(events, {});
        std::sort(e.begin(), e.end());
        return e;
    }

    template <class C = BoxCollider>
    C* Make(const char* name, Vector3 pos, bool trigger = false, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(pos);
        auto* c = go->AddComponent<C>();
        c->SetIsTrigger(trigger);
        go->AddComponent<TriggerLog>()->sink = &events;
        return c;
    }
    std::vector<std::string> events;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsTest, RaycastAllReportsEveryColliderWithinReachAndItsLayerMask) {
    Make("box", {0, 0, 2});                                         // faces at z 1.5
    Make("blocked", {0, 0, 3})->gameObject()->SetLayer(Layers::IGNORE_RAYCAST);
    auto* piece = Make<SphereCollider>("piece", {0, 0, 5}, true);   // a trigger, radius 0.5
    auto* pole = Make<CapsuleCollider>("pole", {0, 0, 8});          // upright, radius 0.5
    Make("beyond", {0, 0, 10.6f});                                  // face at 10.1, past the reach
    Make("aside", {3, 0, 4});
    Make("around", {0, 0, 0})->SetSize({4, 4, 0.5f});               // holds the origin: not hit
    pole->gameObject()->SetLayer(Layers::NameToLayer("Outline"));

    auto hits = Physics::RaycastAll(Vector3{0, 0, 0}, Vector3{0, 0, 1}, 10.0f);
    ASSERT_EQ(hits.size(), 3u);
    struct Expect { const char* name; float distance; };
    Expect expect[] = {{"box", 1.5f}, {"piece", 4.5f}, {"pole", 7.5f}};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider->gameObject()->name(), expect[i].name);
        EXPECT_NEAR(hits[i].distance, expect[i].distance, 1e-4f) << expect[i].name;
        EXPECT_NEAR(hits[i].point.z, expect[i].distance, 1e-4f);
        EXPECT_NEAR(hits[i].normal.z, -1.0f, 1e-4f);
        EXPECT_EQ(hits[i].transform(), hits[i].collider->transform());
        EXPECT_EQ(hits[i].rigidbody(), nullptr);
    }
    EXPECT_EQ(hits[1].collider, piece);

    // Every layer, "Ignore Raycast" included; then one layer alone.
    EXPECT_EQ(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 10.0f, Layers::ALL).size(), 4u);
    auto outline = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, Layers::GetMask({"Outline"}));
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].collider, pole);

    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, nearest));
    EXPECT_EQ(nearest.collider->gameObject()->name(), "box");
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}, nearest));
}

TEST_F(PhysicsTest, QueriesFollowScaleRotationAndMovesMadeThisFrame) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* box = Make("box", {0, 0, 0}, false, parent->transform());
    box->SetCenter({0, 0, 1});  // world: 2 units along +x (the parent's forward), scaled
    auto hit = Physics::RaycastAll(Ray{{-5, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_NEAR(hit[0].distance, 6.0f, 1e-3f);  // centre x 2, half size 1
    EXPECT_NEAR(box->bounds().extents.x, 1.0f, 1e-4f);

    parent->transform()->SetPosition({0, 10, 0});
    EXPECT_TRUE(Physics::RaycastAll(Ray{{-5, 0, 0}, {1, 0, 0}}).empty());
    EXPECT_EQ(Physics::RaycastAll(Ray{{-5, 10, 0}, {1, 0, 0}}).size(), 1u);
    box->SetSize({3, 1, 1});
    EXPECT_NEAR(Physics::RaycastAll(Ray{{-5, 10, 0}, {1, 0, 0}})[0].distance, 6.0f, 1e-3f);
    EXPECT_NEAR(Physics::RaycastAll(Ray{{2, 20, 0}, {0, -1, 0}})[0].distance, 9.0f, 1e-3f);

    auto near = Physics::OverlapSphere({2, 11.8f, 0}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({2, 12.5f, 0}, 1.0f).empty());
}

// A query re-reads only the colliders that moved. A moved collider keeps that news when another
// one leaves and it takes over the freed place, and the last one leaving while it has news is safe.
TEST_F(PhysicsTest, QueriesSeeMovesWhileOtherCollidersLeave) {
    auto* a = Make("a", {0, 0, 2});
    auto* b = Make("b", {0, 0, 4});
    auto* c = Make("c", {0, 0, 6});
    ASSERT_EQ(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 10.0f).size(), 3u);

    c->transform()->SetPosition({5, 0, 6});
    a->gameObject()->SetActive(false);
    auto moved = Physics::RaycastAll(Ray{{5, 0, 0}, {0, 0, 1}}, 10.0f);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].collider, c);

    b->transform()->SetPosition({-5, 0, 4});
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 10.0f).empty());
    EXPECT_TRUE(Physics::RaycastAll(Ray{{-5, 0, 0}, {0, 0, 1}}, 10.0f).empty());
    EXPECT_EQ(Physics::RaycastAll(Ray{{5, 0, 0}, {0, 0, 1}}, 10.0f).size(), 1u);
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformEntersAndExitsPiecesInTheRightSteps) {
    auto* mover = GameObject::Create("mover");
    mover->transform()->SetPosition({-2, 0, 0});
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    mover->AddComponent<TriggerLog>()->sink = &events;
    Make("detector", {0, 0, 0}, true, mover->transform())->SetSize({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 3; ++i) Make(("piece" + std::to_string(i)).c_str(), {2.0f * i, 0, 0}, true);
    Make("far", {0, 0, 5}, true);

    FixedStep();
    EXPECT_TRUE(TakeEvents().empty());
    // Half a unit per step: the detector (half size 0.25) overlaps a piece (half size 0.5) while
    // its centre is within 0.75 of the piece's.
    std::vector<std::pair<float, Strings>> expect = {
        {-1.5f, {}},
        {-1.0f, {}},
        {-0.5f, {"detector enter piece0", "mover enter piece0", "piece0 enter detector"}},
        {0.0f, {}},
        {0.5f, {}},
        {1.0f, {"detector exit piece0", "mover exit piece0", "piece0 exit detector"}},
        {1.5f, {"detector enter piece1", "mover enter piece1", "piece1 enter detector"}},
        {3.0f, {"detector exit piece1", "mover exit piece1", "piece1 exit detector"}},
        {3.5f, {"detector enter piece2", "mover enter piece2", "piece2 enter detector"}},
        {6.0f, {"detector exit piece2", "mover exit piece2", "piece2 exit detector"}},
    };
    for (auto& [x, want] : expect) {
        mover->transform()->SetPosition({x, 0, 0});
        FixedStep();
        EXPECT_EQ(TakeEvents(), want) << "at x " << x;
    }
}

// Moves alone keep a pose's rotation; a turn of the body, or of the trigger alone, must still
// reach the collision world after any number of moves.
TEST_F(PhysicsTest, KinematicBodyAndItsTriggerTurnWithTheirTransformsBetweenMoves) {
    // The body's solid is long along x, its trigger long along z: pieceX lies on the x axis,
    // pieceZ on the z axis, each reached by whichever collider points its way.
    auto* mover = Make("mover", {0, 0, 0});
    mover->SetSize({3, 0.2f, 0.2f});
    mover->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* arm = Make("arm", {0, 0, 0}, true, mover->transform());
    arm->SetSize({0.2f, 0.2f, 3});
    Make("pieceX", {1.2f, 0, 0}, true)->SetSize({0.5f, 0.5f, 0.5f});
    Make("pieceZ", {0, 0, 1.2f}, true)->SetSize({0.5f, 0.5f, 0.5f});
    Transform* t = mover->transform();
    FixedStep();
    const Strings start = {"arm enter pieceZ", "mover enter pieceX", "mover enter pieceZ", "pieceX enter mover",
                           "pieceZ enter arm"};
    EXPECT_EQ(TakeEvents(), start);
    // Sliding up and down within the pieces' reach changes nothing.
    for (int i = 1; i <= 4; ++i) {
        t->SetPosition({0, 0.02f * (i % 3), 0});
        FixedStep();
        EXPECT_TRUE(TakeEvents().empty()) << "move " << i;
    }
    // A quarter turn swaps which collider reaches which piece.
    t->SetRotation(Quaternion::Euler(0, 90, 0));
    FixedStep();
    const Strings swapped = {"arm enter pieceX", "arm exit pieceZ", "mover enter pieceX", "mover enter pieceZ",
                             "mover exit pieceX", "mover exit pieceZ", "pieceX enter arm", "pieceX exit mover",
                             "pieceZ enter mover", "pieceZ exit arm"};
    EXPECT_EQ(TakeEvents(), swapped);
    for (int i = 1; i <= 3; ++i) {
        t->SetPosition({0, 0.02f * i, 0});
        FixedStep();
        EXPECT_TRUE(TakeEvents().empty()) << "turned, move " << i;
    }
    // The trigger turned back on its own: it leaves pieceX for pieceZ, where the body already is.
    arm->transform()->SetLocalRotation(Quaternion::Euler(0, -90, 0));
    FixedStep();
    const Strings armBack = {"arm enter pieceZ", "arm exit pieceX", "mover enter pieceZ", "mover exit pieceX",
                             "pieceX exit arm", "pieceZ enter arm"};
    EXPECT_EQ(TakeEvents(), armBack);
}

namespace {
// Attached only as a ready-made component, so its type is first met at run time.
struct AttachedLog : Component {
    std::vector<std::string>* sink = nullptr;
    void OnTriggerExit(Collider* other) override { sink->push_back(gameObject()->name() + " exit " + other->gameObject()->name()); }
};
class PrivateLog : public Component {
    void OnTriggerEnter(Collider*) override {}
};
static_assert(!detail::OverridesTriggerCallbacks<Component>());
static_assert(!detail::OverridesTriggerCallbacks<BoxCollider>());
static_assert(!detail::OverridesTriggerCallbacks<Rigidbody>());
static_assert(detail::OverridesTriggerCallbacks<TriggerLog>());
static_assert(detail::OverridesTriggerCallbacks<AttachedLog>());
static_assert(detail::OverridesTriggerCallbacks<PrivateLog>());  // not visible here: assumed
}  // namespace

// Objects without a trigger handler are skipped; one added later, by either path, is heard.
TEST_F(PhysicsTest, TriggerHandlersAddedAfterAPairBeganHearItsEnd) {
    auto* mover = GameObject::Create("mover");
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* detector = GameObject::Create("detector");
    detector->transform()->SetParent(mover->transform(), false);
    detector->AddComponent<SphereCollider>()->SetIsTrigger(true);
    auto* piece = GameObject::Create("piece");
    piece->transform()->SetPosition({5, 0, 0});
    piece->AddComponent<BoxCollider>()->SetIsTrigger(true);
    FixedStep();
    mover->transform()->SetPosition({5, 0, 0});
    FixedStep();  // the pair begins with no one to tell
    ASSERT_EQ(PhysicsWorld::current().triggerPairCount(), 1u);

    piece->AddComponent<TriggerLog>()->sink = &events;
    auto log = std::make_unique<AttachedLog>();
    log->sink = &events;
    mover->Attach(std::move(log));
    mover->transform()->SetPosition({0, 0, 0});
    FixedStep();
    EXPECT_EQ(TakeEvents(), (Strings{"mover exit piece", "piece exit detector"}));
}

// Like colliders share one Bullet shape, so a resize must reach only the one resized. A body
// moved by its transform answers queries where it now is, turned as it now is.
TEST_F(PhysicsTest, LikeCollidersResizeAloneAndMovedBodiesAreQueriedWhereTheyAre) {
    auto* a = Make("a", {0, 0, 0}, true);
    Make("b", {0, 0, 3}, true);
    auto* mover = Make("mover", {5, 0, 0});
    mover->SetSize({3, 1, 1});
    mover->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
    FixedStep();
    EXPECT_TRUE(TakeEvents().empty());

    a->SetSize({12, 1, 1});
    FixedStep();
    EXPECT_EQ(TakeEvents(), (Strings{"a enter mover", "mover enter a"}));
    mover->transform()->SetPosition({5, 0, 3});  // beside b, which kept its size
    FixedStep();
    EXPECT_EQ(TakeEvents(), (Strings{"a exit mover", "mover exit a"}));

    mover->transform()->SetPositionAndRotation({0, 10, 0}, Quaternion::Euler(0, 90, 0));
    FixedStep();
    auto down = [](float x, float z) { return Physics::RaycastAll(Ray{{x, 20, z}, {0, -1, 0}}, 15.0f); };
    ASSERT_EQ(down(0, 1.2f).size(), 1u);  // the long side now runs along z
    EXPECT_NEAR(down(0, 1.2f)[0].distance, 9.5f, 1e-4f);
    EXPECT_TRUE(down(1.2f, 0).empty());
    EXPECT_NEAR(mover->bounds().extents.z, 1.5f, 1e-4f);
    EXPECT_NEAR(mover->bounds().center.y, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, DisablingDeactivatingAndDestroyingEndPairsOnce) {
    auto* mover = GameObject::Create("mover");
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* detector = Make("detector", {0, 0, 0}, true, mover->transform());
    detector->SetSize({6, 1, 1});
    auto* a = Make("a", {-2, 0, 0}, true);
    auto* b = Make("b", {0, 0, 0}, true);
    auto* c = Make("c", {2, 0, 0}, true);
    FixedStep();
    EXPECT_EQ(TakeEvents().size(), 6u);
    EXPECT_EQ(PhysicsWorld::current().triggerPairCount(), 3u);

    a->SetEnabled(false);  // exits at once, on both sides
    EXPECT_EQ(TakeEvents(), (Strings{"a exit detector", "detector exit a"}));
    FixedStep();
    EXPECT_TRUE(TakeEvents().empty());
    a->SetEnabled(true);
    FixedStep();
    EXPECT_EQ(TakeEvents(), (Strings{"a enter detector", "detector enter a"}));

    b->gameObject()->SetActive(false);
    EXPECT_EQ(TakeEvents(), (Strings{"b exit detector", "detector exit b"}));

    // A destroyed object hears nothing; its partner hears the exit when it goes.
    Object::Destroy(c->gameObject());
    FixedStep();
    EXPECT_EQ(TakeEvents(), (Strings{"detector exit c"}));
    FixedSteps(3);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(PhysicsWorld::current().triggerPairCount(), 1u);

    Object::Destroy(mover);
    FixedStep();
    EXPECT_EQ(TakeEvents(), (Strings{"a exit detector"}));
}

TEST_F(PhysicsTest, BumpedBodyFlipsUpAndBackSpinsLandsAndStopsWhenKinematicAgain) {
    Make("ground", {0, -0.5f, 0})->SetSize({40, 1, 40});
    auto* go = GameObject::Create("mover");
    go->transform()->SetPosition({0, 0.5f, 0});
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    FixedSteps(5);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 1e-5f);

    Vector3 facing{0, 0, 1};
    rb->SetIsKinematic(false);
    rb->AddForce(Vector3{0, 1, 0} * 5 - facing * 3, ForceMode::Impulse);
    rb->AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, -3.0f, 1e-4f);
    EXPECT_GT(rb->angularVelocity().y, 1.0f);

    float top = 0;
    for (int i = 0; i < 150; ++i) {
        FixedStep();
        top = std::max(top, go->transform()->position().y);
    }
    Vector3 p = go->transform()->position();
    EXPECT_NEAR(top, 0.5f + 25.0f / (2 * 9.81f), 0.1f);  // rose under the impulse, fell under gravity
    EXPECT_NEAR(p.y, 0.5f, 0.05f);                         // resting on the ground box
    EXPECT_LT(p.z, -2.5f);
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    EXPECT_GT(Quaternion::Angle(Quaternion::identity(), go->transform()->rotation()), 10.0f);

    rb->SetIsKinematic(true);
    Vector3 held = go->transform()->position();
    Quaternion heldRot = go->transform()->rotation();
    FixedSteps(20);
    EXPECT_EQ(go->transform()->position(), held);
    EXPECT_EQ(go->transform()->rotation(), heldRot);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    // Forces on a kinematic body do nothing.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    FixedStep();
    EXPECT_EQ(go->transform()->position(), held);
}

TEST_F(PhysicsTest, ChildCollidersFormOneBodyAndReportToTheBodysObject) {
    Make("ground", {0, -0.5f, 0})->SetSize({40, 1, 40});
    Make("zone", {0, 0.5f, 0}, true)->SetSize({10, 1, 10});
    auto* root = GameObject::Create("root");
    root->transform()->SetPosition({0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(2);
    root->AddComponent<TriggerLog>()->sink = &events;
    auto* left = Make("left", {-1, 0, 0}, false, root->transform());
    auto* right = Make("right", {1, 0, 0}, false, root->transform());
    auto* sensor = Make<SphereCollider>("sensor", {0, 0, 0}, true, root->transform());
    sensor->SetRadius(0.3f);

    EXPECT_EQ(left->attachedRigidbody(), rb);
    EXPECT_EQ(sensor->attachedRigidbody(), rb);
    auto hits = Physics::RaycastAll(Ray{{-1, 10, 0}, {0, -1, 0}});
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, left);
    EXPECT_EQ(hits[0].rigidbody(), rb);

    FixedSteps(100);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(left->transform()->position().x, -1.0f, 0.05f);
    EXPECT_NEAR(right->transform()->position().x, 1.0f, 0.05f);
    EXPECT_NEAR(right->transform()->position().y, 0.5f, 0.05f);
    Strings got = TakeEvents();
    Strings want = {"left enter zone", "right enter zone", "root enter zone", "root enter zone",
                    "root enter zone", "sensor enter zone", "zone enter left", "zone enter right",
                    "zone enter sensor"};
    EXPECT_EQ(got, want);
}

TEST_F(PhysicsTest, LayersSetToIgnoreEachOtherNeitherTouchNorTrigger) {
    int hay = 9;
    Physics::IgnoreLayerCollision(hay, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, hay));
    Make("ground", {0, -0.5f, 0})->SetSize({40, 1, 40});
    auto* zone = Make("zone", {0, 0.5f, 5}, true);
    auto* bale = GameObject::Create("bale");
    bale->SetLayer(hay);
    bale->transform()->SetPosition({0, 2, 5});
    bale->AddComponent<BoxCollider>();
    bale->AddComponent<Rigidbody>();
    FixedSteps(60);
    EXPECT_LT(bale->transform()->position().y, -1.0f);  // fell through the ground
    EXPECT_TRUE(TakeEvents().empty());
    (void)zone;

    // A body put on an ignored layer while it rests on the ground stops touching it.
    auto* late = GameObject::Create("late");
    late->transform()->SetPosition({5, 0.5f, 0});
    late->AddComponent<BoxCollider>();
    late->AddComponent<Rigidbody>();
    FixedSteps(60);
    EXPECT_NEAR(late->transform()->position().y, 0.5f, 0.05f);
    late->SetLayer(hay);
    FixedSteps(60);
    EXPECT_LT(late->transform()->position().y, -1.0f);
}

TEST_F(PhysicsTest, DebugViewListsCollidersWithTheirLayers) {
    Make("piece", {0, 0, 0}, true)->gameObject()->SetLayer(Layers::IGNORE_RAYCAST);
    Trace::Capture trace;
    Log::Capture log;
    Physics::TraceColliders();
    ASSERT_EQ(trace.Count("PhysicsColliders"), 1);
    const auto& e = trace.events().back();
    ASSERT_EQ(e["colliders"].size(), 1u);
    EXPECT_EQ(e["colliders"][0]["layerName"], "Ignore Raycast");
    EXPECT_EQ(e["colliders"][0]["trigger"], true);
    EXPECT_EQ(e["colliders"][0]["type"], "BoxCollider");
}

TEST_F(PhysicsTest, SceneDataBuildsCollidersAndBodiesByFieldName) {
    auto* go = GameObject::Create("piece");
    const TypeInfo* box = TypeInfo::Find("BoxCollider");
    ASSERT_NE(box, nullptr);
    std::vector<std::string> errors;
    ReadContext ctx;
    ctx.errors = &errors;
    // Fields are applied before the first callbacks, as the scene loader does.
    Component* c;
    {
        GameObject::Batch batch;
        c = box->AddTo(go);
        EXPECT_TRUE(box->FindField("size")->read(c, nlohmann::json::array({2, 2, 2}), ctx));
        EXPECT_TRUE(box->FindField("isTrigger")->read(c, true, ctx));
        const TypeInfo* rb = TypeInfo::Find("Rigidbody");
        ASSERT_NE(rb, nullptr);
        Component* body = rb->AddTo(go);
        EXPECT_TRUE(rb->FindField("isKinematic")->read(body, true, ctx));
    }
    EXPECT_TRUE(errors.empty());
    auto hits = Physics::RaycastAll(Ray{{0, 0, -5}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 4.0f, 1e-4f);
    EXPECT_TRUE(hits[0].collider->isTrigger());
    EXPECT_TRUE(go->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_NE(TypeInfo::Find("CapsuleCollider")->FindField("direction"), nullptr);
    EXPECT_NE(TypeInfo::Find("SphereCollider")->FindField("radius"), nullptr);
}
