// Side by side with open-source peers, in one run: running tweens against tweeny, a publish to
// 100 receivers against an RxCpp subject, and the fixed physics step with kinematic movers over
// trigger pieces against the same step written directly on Bullet (same broadphase, same
// manifold-based trigger pairs). Built only with HF_BENCH_PEERS; the peers are never shipped.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <rxcpp/rx.hpp>
#include <tweeny/tweeny.h>

#include "bench/support/Headless.h"
#include "bench/support/MoverRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "libs/rx/MessageBroker.h"
#include "libs/tween/Tweens.h"

namespace {

constexpr int TWEENS = 10000;
constexpr float FRAME = 1.0f / 60.0f;

// ---- tweens: n floats eased in-out-sine over a long time, stepped once a frame -------------

void BM_Tween_Ours(benchmark::State& state) {
    engine::Runtime rt(hfbench::HeadlessOptions());
    std::vector<float> values(TWEENS);
    rt.StepFrames(2);
    long bytes0 = g_allocBytes;
    for (int i = 0; i < TWEENS; ++i)
        tween::Float(0, 1, 1000, [v = &values[static_cast<size_t>(i)]](float x) { *v = x; }).SetEase(tween::Ease::InOutSine);
    long bytes = g_allocBytes - bytes0;
    rt.StepFrames(2);
    long allocs0 = g_allocs;
    for (auto _ : state) rt.Step();
    benchmark::DoNotOptimize(values.data());
    state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * TWEENS,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["B/tween"] = static_cast<double>(bytes) / TWEENS;
    state.counters["allocs/frame"] = static_cast<double>(g_allocs - allocs0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Tween_Ours)->Unit(benchmark::kMicrosecond);

void BM_Tween_Tweeny(benchmark::State& state) {
    std::vector<float> values(TWEENS);
    long bytes0 = g_allocBytes;
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000).via(tweeny::easing::sinusoidalInOut));
    long bytes = g_allocBytes - bytes0;
    const auto dt = static_cast<int32_t>(FRAME * 1000);
    for (auto _ : state)
        for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(dt);
    benchmark::DoNotOptimize(values.data());
    state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * TWEENS,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["B/tween"] = static_cast<double>(bytes) / TWEENS;
}
BENCHMARK(BM_Tween_Tweeny)->Unit(benchmark::kMicrosecond);

// ---- publish one message to 1 and to 100 receivers (the fixed cost, then per receiver) ----
// Second argument 0: every receiver adds into one shared sum, so each delivery waits for the
// previous one's store and the figure is mostly that chain; 1: each receiver counts into its own
// slot, as real receivers touch their own state, and the figure is the delivery itself.

struct Ping {
    int value;
};

void BM_Publish_Ours(benchmark::State& state) {
    engine::Runtime rt(hfbench::HeadlessOptions());
    auto& broker = rx::MessageBroker::Default();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<long> sums(n);
    std::vector<rx::Disposable> subs;
    for (size_t i = 0; i < n; ++i) {
        long* sum = state.range(1) ? &sums[i] : &sums[0];
        subs.push_back(broker.Receive<Ping>().Subscribe([sum](const Ping& p) { *sum += p.value; }));
    }
    long allocs0 = g_allocs;
    for (auto _ : state) broker.Publish(Ping{1});
    benchmark::DoNotOptimize(sums.data());
    state.counters["allocs/publish"] = static_cast<double>(g_allocs - allocs0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Publish_Ours)->ArgsProduct({{1, 100}, {0, 1}});

void BM_Publish_RxCpp(benchmark::State& state) {
    rxcpp::subjects::subject<Ping> subject;
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<long> sums(n);
    std::vector<rxcpp::composite_subscription> subs;
    for (size_t i = 0; i < n; ++i) {
        long* sum = state.range(1) ? &sums[i] : &sums[0];
        subs.push_back(subject.get_observable().subscribe([sum](const Ping& p) { *sum += p.value; }));
    }
    auto out = subject.get_subscriber();
    long allocs0 = g_allocs;
    for (auto _ : state) out.on_next(Ping{1});
    benchmark::DoNotOptimize(sums.data());
    state.counters["allocs/publish"] = static_cast<double>(g_allocs - allocs0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Publish_RxCpp)->ArgsProduct({{1, 100}, {0, 1}});

// Receivers of two kinds (two callable types doing the same work), each counting into its own
// slot, in an irregular order that is the same for both sides: the call target changes from
// receiver to receiver without a short period an unrolled loop or a predictor could lock onto.
template <int Kind>
auto Counter(long* sum) {
    return [sum](const Ping& p) { *sum += p.value + Kind; };
}
bool SecondKind(uint64_t i) {
    uint64_t x = (i + 1) * 0x9E3779B97F4A7C15u;  // a fixed, well-mixed bit per receiver
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return (x ^ (x >> 31)) & 1;
}

void BM_PublishMixed_Ours(benchmark::State& state) {
    engine::Runtime rt(hfbench::HeadlessOptions());
    auto& broker = rx::MessageBroker::Default();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<long> sums(n);
    std::vector<rx::Disposable> subs;
    for (size_t i = 0; i < n; ++i)
        subs.push_back(SecondKind(i) ? broker.Receive<Ping>().Subscribe(Counter<1>(&sums[i]))
                             : broker.Receive<Ping>().Subscribe(Counter<0>(&sums[i])));
    for (auto _ : state) broker.Publish(Ping{1});
    benchmark::DoNotOptimize(sums.data());
}
BENCHMARK(BM_PublishMixed_Ours)->Arg(100);

void BM_PublishMixed_RxCpp(benchmark::State& state) {
    rxcpp::subjects::subject<Ping> subject;
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<long> sums(n);
    std::vector<rxcpp::composite_subscription> subs;
    for (size_t i = 0; i < n; ++i)
        subs.push_back(SecondKind(i) ? subject.get_observable().subscribe(Counter<1>(&sums[i]))
                             : subject.get_observable().subscribe(Counter<0>(&sums[i])));
    auto out = subject.get_subscriber();
    for (auto _ : state) out.on_next(Ping{1});
    benchmark::DoNotOptimize(sums.data());
}
BENCHMARK(BM_PublishMixed_RxCpp)->Arg(100);

// ---- one fixed step: 50 kinematic movers (a solid box, a sphere trigger and a box trigger each)
// sweeping over 40 x 50 static trigger pieces ----------------------------------------------

constexpr int COLS = 40, ROWS = 50, MOVERS = 50;

float MoverX(int i) { return static_cast<float>(i % COLS); }
float MoverZ(int i) { return static_cast<float>(i % 7); }
float NextZ(float z) { return z > ROWS ? -1.0f : z + 0.1f; }  // ~5 units per second at 0.02 s steps

void BM_PhysicsStep_Ours(benchmark::State& state) {
    using namespace engine;
    auto rt = hfbench::HeadlessRuntime();
    auto* board = GameObject::Create("board");
    for (int x = 0; x < COLS; ++x)
        for (int z = 0; z < ROWS; ++z) {
            auto* piece = GameObject::Create("piece");
            piece->transform()->SetParent(board->transform(), false);
            piece->transform()->SetLocalPosition({static_cast<float>(x), 0, static_cast<float>(z)});
            auto* c = piece->AddComponent<BoxCollider>();
            c->SetSize({0.9f, 0.2f, 0.9f});
            c->SetIsTrigger(true);
        }
    std::vector<Transform*> movers;
    for (int i = 0; i < MOVERS; ++i) {
        movers.push_back(hfbench::MakeMoverRig({MoverX(i), 0.3f, MoverZ(i)}));
    }
    PhysicsWorld& world = PhysicsWorld::current();
    auto move = [&] {
        for (Transform* t : movers) {
            Vector3 p = t->position();
            p.z = NextZ(p.z);
            t->SetPosition(p);
        }
    };
    for (int i = 0; i < 200; ++i) {
        move();
        world.Step(0.02f);
    }
    size_t pairs = 0;
    for (auto _ : state) {
        move();
        world.Step(0.02f);
        pairs += world.triggerPairCount();
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep_Ours)->Unit(benchmark::kMicrosecond);

// The same scene on Bullet alone, built as the engine builds it: a dbvt broadphase with deferred
// collide; one shape for all like objects; each mover a kinematic body whose solid box is the one
// child of its own compound (the engine keeps a body's solids in a compound, and a bare box meets
// the pieces on other steps);
// triggers as no-response objects moved with their mover; pairs read from the manifolds with a
// penetrating point, sorted and merged with the last step's, and each enter or exit told to both
// sides and to the mover that carries a side, as the engine tells the objects' components.
struct DirectBullet {
    struct Listener {
        virtual ~Listener() = default;
        virtual void OnEnter(uint32_t other) = 0;
        virtual void OnExit(uint32_t other) = 0;
    };
    struct Owner {
        uint32_t index;
        int mover;  // -1: a board piece
        bool trigger;
        Listener* listener;
        Listener* carrier;  // a trigger's mover, told as well
    };
    struct Counter final : Listener {
        size_t enters = 0, exits = 0;
        void OnEnter(uint32_t) override { ++enters; }
        void OnExit(uint32_t) override { ++exits; }
    };
    struct NoSelfPairs final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            return Want(static_cast<btCollisionObject*>(a->m_clientObject), static_cast<btCollisionObject*>(b->m_clientObject));
        }
    };
    struct Dispatch final : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override { return Want(a, b); }
    };
    static bool Want(const btCollisionObject* a, const btCollisionObject* b) {
        auto* oa = static_cast<const Owner*>(a->getUserPointer());
        auto* ob = static_cast<const Owner*>(b->getUserPointer());
        if (oa->mover >= 0 && oa->mover == ob->mover) return false;
        if (oa->trigger || ob->trigger) return oa->mover >= 0 || ob->mover >= 0;
        return false;  // kinematic against kinematic or static: no contact response wanted
    }

    btDefaultCollisionConfiguration config;
    Dispatch dispatcher{&config};
    btDbvtBroadphase broadphase;
    NoSelfPairs filter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape pieceShape{btVector3(0.45f, 0.1f, 0.45f)};
    btBoxShape moverBox{btVector3(0.4f, 0.25f, 0.4f)};
    std::vector<std::unique_ptr<btCompoundShape>> moverShapes;
    btSphereShape goalShape{0.5f};
    btBoxShape detectorShape{btVector3(0.3f, 0.2f, 0.3f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<Owner>> owners;
    struct Mover {
        btRigidBody* body;
        btCollisionObject* goal;
        btCollisionObject* detector;
        float z;
    };
    std::vector<Mover> movers;
    std::vector<uint64_t> current, pairs, merged;
    std::vector<std::unique_ptr<Counter>> listeners;

    Owner* NewOwner(int mover, bool trigger, Listener* carrier = nullptr) {
        listeners.push_back(std::make_unique<Counter>());
        owners.push_back(std::make_unique<Owner>(Owner{static_cast<uint32_t>(owners.size()), mover, trigger, listeners.back().get(), carrier}));
        return owners.back().get();
    }
    void Tell(uint64_t self, uint64_t other, bool enter) {
        const Owner& o = *owners[self];
        for (Listener* l : {o.listener, o.carrier})
            if (l) enter ? l->OnEnter(static_cast<uint32_t>(other)) : l->OnExit(static_cast<uint32_t>(other));
    }
    btCollisionObject* AddTrigger(btCollisionShape* shape, btVector3 at, int mover, Listener* carrier = nullptr) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags((mover >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setUserPointer(NewOwner(mover, true, carrier));
        world->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    DirectBullet() {
        broadphase.m_deferedcollide = true;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setForceUpdateAllAabbs(false);
        for (int x = 0; x < COLS; ++x)
            for (int z = 0; z < ROWS; ++z) AddTrigger(&pieceShape, btVector3(static_cast<float>(x), 0, static_cast<float>(z)), -1);
        for (int i = 0; i < MOVERS; ++i) {
            btVector3 at(MoverX(i), 0.3f, MoverZ(i));
            moverShapes.push_back(std::make_unique<btCompoundShape>());
            moverShapes.back()->addChildShape(btTransform::getIdentity(), &moverBox);
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, moverShapes.back().get());
            auto b = std::make_unique<btRigidBody>(info);
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            b->setUserPointer(NewOwner(i, false));
            world->addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            auto* body = b.get();
            objects.push_back(std::move(b));
            Listener* carrier = owners.back()->listener;
            movers.push_back({body, AddTrigger(&goalShape, at, i, carrier), AddTrigger(&detectorShape, at, i, carrier), at.z()});
        }
    }
    ~DirectBullet() {
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }

    void Step() {
        for (Mover& m : movers) {
            m.z = NextZ(m.z);
            btTransform t(btQuaternion::getIdentity(), btVector3(m.body->getWorldTransform().getOrigin().x(), 0.3f, m.z));
            m.body->setWorldTransform(t);
            world->updateSingleAabb(m.body);
            for (btCollisionObject* o : {m.goal, m.detector}) {
                o->setWorldTransform(t);
                world->updateSingleAabb(o);
            }
        }
        world->stepSimulation(0.02f, 0);
        current.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() < 0;
            if (!touching) continue;
            uint64_t a = static_cast<const Owner*>(m->getBody0()->getUserPointer())->index;
            uint64_t b = static_cast<const Owner*>(m->getBody1()->getUserPointer())->index;
            current.push_back(a < b ? (a << 32) | b : (b << 32) | a);
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        merged.clear();
        size_t i = 0, j = 0;
        auto tell = [this](uint64_t key, bool enter) {
            Tell(key >> 32, key & 0xffffffffu, enter);
            Tell(key & 0xffffffffu, key >> 32, enter);
        };
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
                tell(pairs[i++], false);
            } else if (i == pairs.size() || current[j] < pairs[i]) {
                tell(current[j], true);
                merged.push_back(current[j++]);
            } else {
                merged.push_back(current[j++]);
                ++i;
            }
        }
        std::swap(pairs, merged);
    }
};

void BM_PhysicsStep_Bullet(benchmark::State& state) {
    DirectBullet w;
    for (int i = 0; i < 200; ++i) w.Step();
    size_t pairs = 0;
    for (auto _ : state) {
        w.Step();
        pairs += w.pairs.size();
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep_Bullet)->Unit(benchmark::kMicrosecond);

}  // namespace
