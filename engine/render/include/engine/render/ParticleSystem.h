#pragma once
// ParticleSystem: CPU-simulated particles drawn as camera-facing quads. Simulation runs in
// Update whether or not anything is drawn, so its state is the same headless.
#include <memory>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleRange {
    float min = 1, max = 1;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;   // seconds into the cycle
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
};

// Everything a system is made of; fill with designated initialisers.
struct ParticleSettings {
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    ParticleRange startLifetime{1.0f};
    ParticleRange startSpeed{2.0f};
    ParticleRange startSize{0.25f};
    ParticleRange startRotation{0.0f, 360.0f};  // degrees
    ParticleRange rotationSpeed{0.0f};          // degrees per second
    Color startColor = Color::white();
    Color startColorAlt = Color::white();        // each particle picks between the two
    float gravityModifier = 0;                   // times 9.81 down
    float drag = 0;                              // fraction of speed lost per second
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;                       // cone half angle, degrees
    float shapeRadius = 0.5f;
    Vector3 shapeBox{1, 1, 1};
    Gradient colorOverLifetime{{{0, Color::white()}, {0.7f, Color::white()}, {1, Color(1, 1, 1, 0)}}};
    Curve sizeOverLifetime = Curve::Constant(1);
};

class ParticleSystem final : public Renderer {
public:
    struct Particle {
        Vector3 position, velocity;
        float age, lifetime, size, rotation, rotationSpeed;
        Color color;
    };

    ParticleSystem();
    ParticleSettings& settings() { return _settings; }
    const ParticleSettings& settings() const { return _settings; }
    void SetSettings(const ParticleSettings& s) { _settings = s; }

    // Children's systems follow Play / Stop / Clear unless withChildren is false.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Playing: started and not stopped (a stopped system may still show its living particles).
    bool isPlaying() const { return _playing; }
    bool isEmitting() const;
    bool isPaused() const { return _paused; }
    // Not playing and no particle left.
    bool isStopped() const { return !_playing && _particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    float time() const { return _time; }
    // Advances by dt seconds (Update calls it with the frame's delta).
    void Simulate(float dt);

    void Start() override;
    void Update() override;
    void CollectDraws(detail::DrawList& out, const Camera& camera) override;

private:
    template <class F>
    void ForSystems(bool withChildren, F f);
    void Spawn(int n);
    int ExpectedAlive() const;  // the room to keep for particles, so emitting does not allocate
    ParticleSettings _settings;
    std::vector<Particle> _particles;
    bool _playing = false, _paused = false, _emitting = false, _startedOnce = false;
    float _time = 0, _emitAccumulator = 0;
    uint32_t _rngState = 0;
    std::vector<int> _burstDone;
    std::vector<std::pair<float, int>> _order;
    Mesh _mesh;
};

}  // namespace engine
