/*
 * Simulates particles on the CPU and draws each as a quad facing the camera. Update calls
 * Simulate, which works out how many particles the rate and bursts are due, has Spawn create them,
 * then ages and moves those alive; CollectDraws rebuilds one mesh from the result. Stopping ends
 * emission only, as Simulate keeps moving living particles unless the system is paused.
 * Local-space particles are stored relative to the transform and reach world space when drawn.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "detail/RenderContext.h"

namespace engine {

namespace {
// Each system draws its own numbers so effects never shift the game's random sequence.
struct Rng {
    uint32_t s;
    // A xorshift step: a state of zero would stay zero for good, which Spawn guards against. The
    // top 24 bits fit a float exactly, so dividing by 2^24 gives 0 up to, but not including, 1.
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(ParticleRange r) { return r.min + (r.max - r.min) * Next(); }
};
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    auto& ctx = detail::RenderContext::Get();
    // The lookup is tried once per context. If the shader is not found the material stays null,
    // and the constructor leaves the list empty.
    if (!ctx.triedParticle) {
        ctx.triedParticle = true;
        if (auto sh = Shader::Find("Particle")) {
            ctx.particle = std::make_shared<Material>(sh);
            ctx.particle->SetMainTexture(Texture2D::softParticleTexture());
        }
    }
    return ctx.particle;
}
}  // namespace

ParticleSystem::ParticleSystem() {
    _shadowCasting = ShadowCastingMode::Off;
    if (DefaultParticleMaterial()) _materials.push_back(DefaultParticleMaterial());
    // The vertices are rewritten for each draw.
    _mesh.SetDynamic(true);
}

template <class F>
void ParticleSystem::ForSystems(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Start() {
    // Stop sets _startedOnce too, so a system stopped before its Start does not begin by itself.
    if (_settings.playOnAwake && !_startedOnce) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        ps._startedOnce = true;
        // Resuming keeps the clock, the burst counts and the emission state. A system already
        // emitting is left alone; otherwise the clock restarts while living particles stay.
        if (ps._paused) {
            ps._paused = false;
            ps._playing = true;
            return;
        }
        if (ps._playing && ps._emitting) return;
        ps._playing = true;
        ps._emitting = true;
        ps._time = 0;
        ps._emitAccumulator = 0;
        ps._burstDone.assign(ps._settings.bursts.size(), 0);
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSystems(withChildren, [behavior](ParticleSystem& ps) {
        ps._startedOnce = true;
        ps._playing = false;
        ps._paused = false;
        ps._emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps._particles.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        if (ps._playing) ps._paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) { ps._particles.clear(); });
}

bool ParticleSystem::isEmitting() const { return _playing && _emitting && !_paused; }

// Works on a stopped system as well, since Simulate moves particles whether or not it is playing.
void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Spawn(int n) {
    // The seed comes from the instance id, so systems with different ids get different sequences.
    if (!_rngState) _rngState = 0x9e3779b9u ^ (static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
    if (!_rngState) _rngState = 1;
    Rng rng{_rngState};
    const ParticleSettings& s = _settings;
    // Grows towards the expected total at once instead of a little per frame. A negative n counts
    // as 0 here and cannot reach the cast below.
    if (_particles.size() + static_cast<size_t>(std::max(n, 0)) > _particles.capacity())
        _particles.reserve(std::max(_particles.size() + static_cast<size_t>(n), static_cast<size_t>(ExpectedAlive())));
    const Matrix4x4& world = transform()->localToWorldMatrix();
    Quaternion rot = transform()->rotation();
    // Particles beyond maxParticles are dropped, not held back for later.
    for (int i = 0; i < n && static_cast<int>(_particles.size()) < s.maxParticles; ++i) {
        Vector3 pos, dir{0, 0, 1};
        switch (s.shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // A uniform z with a uniform angle spreads directions evenly over the sphere. The
            // hemisphere folds z to the forward half.
            float z = rng.Next() * 2 - 1, a = rng.Next() * Mathf::PI * 2, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), s.shape == ParticleShape::Hemisphere ? std::fabs(z) : z};
            // The cube root fills the volume evenly: with radius 2, a draw of 0.125 gives 0.5 and
            // a distance of 1, as an eighth of the volume lies within half the radius.
            pos = dir * (s.shapeRadius * std::cbrt(rng.Next()));
            break;
        }
        case ParticleShape::Cone: {
            // The square root spreads points evenly over the disc instead of crowding its centre.
            float a = rng.Next() * Mathf::PI * 2, d = std::sqrt(rng.Next());
            Vector3 radial{std::cos(a), std::sin(a), 0};
            pos = radial * (d * s.shapeRadius);
            // Particles lean out more the further from the axis they start: with shapeAngle 30, d
            // = 0.5 tilts by 15 degrees.
            float tilt = d * s.shapeAngle * Mathf::Deg2Rad;
            dir = radial * std::sin(tilt) + Vector3{0, 0, std::cos(tilt)};
            break;
        }
        case ParticleShape::Box:
            pos = {(rng.Next() - 0.5f) * s.shapeBox.x, (rng.Next() - 0.5f) * s.shapeBox.y, (rng.Next() - 0.5f) * s.shapeBox.z};
            break;
        }
        Particle p;
        float speed = rng.Range(s.startSpeed);
        if (s.simulationSpace == ParticleSimulationSpace::World) {
            p.position = world.MultiplyPoint3x4(pos);
            // Only the rotation is applied, so the transform's scale moves the start point but
            // does not change the speed.
            p.velocity = rot * dir * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        p.age = 0;
        // The floor keeps age / lifetime in CollectDraws from dividing by zero.
        p.lifetime = std::max(0.01f, rng.Range(s.startLifetime));
        p.size = rng.Range(s.startSize);
        p.rotation = rng.Range(s.startRotation);
        p.rotationSpeed = rng.Range(s.rotationSpeed);
        p.color = Color::LerpUnclamped(s.startColor, s.startColorAlt, rng.Next());
        _particles.push_back(p);
    }
    // Written back so the next Spawn carries on the sequence instead of repeating it.
    _rngState = rng.s;
}

int ParticleSystem::ExpectedAlive() const {
    // Steady emission over the longest life, plus every burst of the cycles one life can span.
    const ParticleSettings& s = _settings;
    const float life = std::max(s.startLifetime.min, s.startLifetime.max);
    // The extra cycle covers a life that begins partway through one. With rate 10, life 2,
    // duration 1 and one burst of 5, looping gives 3 cycles and 20 + 1 + 15 = 36 particles.
    const float cycles = s.looping ? std::ceil(life / std::max(s.duration, 1e-3f)) + 1 : 1;
    float bursts = 0;
    for (const ParticleBurst& b : s.bursts) bursts += static_cast<float>(b.count * std::max(b.cycles, 1));
    const float n = std::ceil(s.rateOverTime * life) + 1 + bursts * cycles;
    // Capped while still a float, so a huge estimate cannot overflow the int.
    return static_cast<int>(std::min(n, static_cast<float>(std::max(s.maxParticles, 0))));
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (_paused || dt <= 0) return;
    const ParticleSettings& s = _settings;
    if (_playing && _emitting) {
        float prev = _time - s.startDelay;
        _time += dt;
        float now = _time - s.startDelay;
        if (now > 0) {
            // Only time after the delay emits: delay 1, clock 0.9 and dt 0.2 give prev = -0.1, now
            // = 0.1 and a span of 0.1.
            float from = std::max(prev, 0.0f), span = now - from;
            _emitAccumulator += s.rateOverTime * span;
            int n = static_cast<int>(_emitAccumulator);
            // The fraction carries over, so low rates still add up: 2.5 due spawns 2 and leaves
            // 0.5 for the next step.
            _emitAccumulator -= static_cast<float>(n);
            float dur = std::max(s.duration, 1e-3f);
            // Bursts by cycle time; a looping system starts their counts again each cycle.
            if (_burstDone.size() != s.bursts.size()) _burstDone.assign(s.bursts.size(), 0);
            // With duration 2, a step from 3.9 to 4.5 goes from cycle 1 to cycle 2, and cyc below
            // becomes 0.5.
            int cycleFrom = static_cast<int>(std::floor(from / dur)), cycleNow = static_cast<int>(std::floor(now / dur));
            if (s.looping && cycleNow > cycleFrom) std::fill(_burstDone.begin(), _burstDone.end(), 0);
            float cyc = s.looping ? now - cycleNow * dur : now;
            for (size_t b = 0; b < s.bursts.size(); ++b) {
                const ParticleBurst& burst = s.bursts[b];
                // A loop, so a long step catches up: time 0, interval 0.1, 3 cycles and cyc = 0.25
                // fire all three.
                while (_burstDone[b] < std::max(burst.cycles, 1) && cyc >= burst.time + _burstDone[b] * burst.interval) {
                    n += burst.count;
                    ++_burstDone[b];
                }
            }
            Spawn(n);
            if (!s.looping && now >= dur) _emitting = false;
        }
    }
    Vector3 g = Vector3{0, -9.81f, 0} * s.gravityModifier;
    if (s.simulationSpace == ParticleSimulationSpace::Local)
        g = Quaternion::Inverse(transform()->rotation()) * g;
    // Without the floor, strong drag would reverse the motion: drag 100 with dt 0.02 gives 1 - 2 =
    // -1.
    float keep = std::max(0.0f, 1.0f - s.drag * dt);
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is handled next.
            // This changes the order, which CollectDraws sorts anyway.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        ++i;
    }
    // A finished one-shot system stops by itself once its last particle is gone.
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::CollectDraws(detail::DrawList& out, const Camera& camera) {
    if (_particles.empty() || _materials.empty()) return;
    const ParticleSettings& s = _settings;
    bool local = s.simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4& world = transform()->localToWorldMatrix();
    Vector3 camPos = camera.transform()->position();
    Vector3 right = camera.transform()->right(), up = camera.transform()->up();
    _order.clear();
    for (size_t i = 0; i < _particles.size(); ++i) {
        Vector3 wp = local ? world.MultiplyPoint3x4(_particles[i].position) : _particles[i].position;
        _order.push_back({(wp - camPos).sqrMagnitude(), static_cast<int>(i)});
    }
    // Farthest first, so alpha-blended particles layer correctly.
    std::sort(_order.begin(), _order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t n = _order.size();
    _mesh.positions.resize(n * 4);
    _mesh.uvs.resize(n * 4);
    _mesh.colors.resize(n * 4);
    _mesh.normals.resize(n * 4);
    _mesh.indices.resize(n * 6);
    Vector3 back = -camera.transform()->forward();
    // Quads are sized by the transform's x scale alone, so uneven scaling does not stretch them.
    float scale = local ? transform()->lossyScale().x : 1.0f;
    for (size_t k = 0; k < n; ++k) {
        const Particle& p = _particles[static_cast<size_t>(_order[k].second)];
        float life = p.age / p.lifetime;
        float half = p.size * s.sizeOverLifetime.Evaluate(life) * 0.5f * scale;
        Color c = p.color * s.colorOverLifetime.Evaluate(life);
        float a = p.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
        // The camera's axes turned by the particle's own angle, so the quad spins but stays
        // parallel to the view.
        Vector3 r = (right * ca + up * sa) * half, u = (up * ca - right * sa) * half;
        Vector3 centre = local ? world.MultiplyPoint3x4(p.position) : p.position;
        size_t v = k * 4;
        _mesh.positions[v] = centre - r - u;
        _mesh.positions[v + 1] = centre - r + u;
        _mesh.positions[v + 2] = centre + r + u;
        _mesh.positions[v + 3] = centre + r - u;
        _mesh.uvs[v] = {0, 0};
        _mesh.uvs[v + 1] = {0, 1};
        _mesh.uvs[v + 2] = {1, 1};
        _mesh.uvs[v + 3] = {1, 0};
        for (int j = 0; j < 4; ++j) {
            _mesh.colors[v + j] = c;
            _mesh.normals[v + j] = back;
        }
        uint32_t b = static_cast<uint32_t>(v);
        uint32_t* ix = &_mesh.indices[k * 6];
        ix[0] = b; ix[1] = b + 1; ix[2] = b + 2; ix[3] = b; ix[4] = b + 2; ix[5] = b + 3;
    }
    _mesh.RecalculateBounds();
    // Without this, Bind would see the old version and keep drawing the previous vertices.
    _mesh.MarkChanged();
    // The corners are already in world space, hence the identity matrix.
    out.Add(*this, &_mesh, Matrix4x4::identity(), _mesh.bounds(), _sortingOrder);
}

}  // namespace engine
