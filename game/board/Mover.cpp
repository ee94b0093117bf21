/*
 * Sends a mover forward when it is tapped, with the whole drive planned before it starts. Init
 * must run first, because it stores the home pose and subscribes to the detectors. Move searches
 * along the forward ray and builds one tween sequence: a crash into another mover, a curve onto a
 * road, or an open run. While that plays, Update switches the cutting effects and stacks hay, and
 * detector events pick up pieces or mark the mover solved. A crash clears _isMoving and sets
 * _isHit; Fix clears _isHit and tweens the mover home.
 */
#include "game/board/Mover.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/audio/AudioService.h"
#include "GoalDetector.h"
#include "game/board/Messages.h"
#include "game/board/MoverFlash.h"
#include "game/board/Piece.h"
#include "PieceDetector.h"
#include "game/board/RoadGuide.h"
#include "game/board/TemplatePool.h"
#include "game/board/level/Level.h"
#include "game/haptics/NelVibrateManager.h"
#include "libs/grass/BladeSpinner.h"
#include "libs/spline/SplineFollower.h"
#include "libs/tween/Tweens.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Reach of the search ray in world units, and also the length of the run when nothing stops the
// mover.
constexpr float RAY_LENGTH = 100.0f;

// Tests the Ref first, so an effect that is not set is skipped instead of dereferenced.
void PlayEffect(const engine::Ref<engine::ParticleSystem>& ps) {
    if (auto* p = ps.get()) p->Play();
}
void StopEffect(const engine::Ref<engine::ParticleSystem>& ps) {
    if (auto* p = ps.get()) p->Stop();
}
}  // namespace

Mover::Mover() = default;
Mover::~Mover() = default;

// Pairs each member with a string key. The key is separate from the member's identifier, so
// renaming one does not rename the other.
void Mover::Reflect(engine::TypeBuilder<Mover>& b) {
    b.Field("_moveSpeed", &Mover::_moveSpeed)
        .Field("_moveEase", &Mover::_moveEase)
        .Field("_moverScale", &Mover::_moverScale)
        .Field("_toRoadMoveSpeed", &Mover::_toRoadMoveSpeed)
        .Field("_toRoadPosEase", &Mover::_toRoadPosEase)
        .Field("_toRoadRotEase", &Mover::_toRoadRotEase)
        .Field("_roadMoveSpeed", &Mover::_roadMoveSpeed)
        .Field("_bezierScale", &Mover::_bezierScale)
        .Field("_breathRoot", &Mover::_breathRoot)
        .Field("_breathScale", &Mover::_breathScale)
        .Field("_breathDuration", &Mover::_breathDuration)
        .Field("_breathEase", &Mover::_breathEase)
        .Field("_blades", &Mover::_blades)
        .Field("_sawBladeEffect", &Mover::_sawBladeEffect)
        .Field("_cutParticle", &Mover::_cutParticle)
        .Field("_moveSoundIndex", &Mover::_moveSoundIndex)
        .Field("_cutSoundIndex", &Mover::_cutSoundIndex)
        .Field("_splineFollower", &Mover::_splineFollower)
        .Field("_goalDetector", &Mover::_goalDetector)
        .Field("_rigidbody", &Mover::_rigidbody)
        .Field("_autoRevert", &Mover::_autoRevert)
        .Field("_autoRevertDuration", &Mover::_autoRevertDuration)
        .Field("_resetSpeed", &Mover::_resetSpeed)
        .Field("_hitForce", &Mover::_hitForce)
        .Field("_hitUpForce", &Mover::_hitUpForce)
        .Field("_hitRandomRotation", &Mover::_hitRandomRotation)
        .Field("_hitSoundIndex", &Mover::_hitSoundIndex)
        .Field("_subHitSoundIndex", &Mover::_subHitSoundIndex)
        .Field("_collisionEffect", &Mover::_collisionEffect)
        .Field("_trail", &Mover::_trail)
        .Field("_heyMoveItCamera", &Mover::_heyMoveItCamera)
        .Field("_moveItBoy", &Mover::_moveItBoy)
        .Field("_moveItBoyOffset", &Mover::_moveItBoyOffset)
        .Field("_moveItBoyRotationOffset", &Mover::_moveItBoyRotationOffset)
        .Field("_moveItBoyDuration", &Mover::_moveItBoyDuration)
        .Field("_moveItBoyEase", &Mover::_moveItBoyEase)
        .Field("_moveItBoyDelay", &Mover::_moveItBoyDelay)
        .Field("_angryDelay", &Mover::_angryDelay)
        .Field("_moveItBoyAnimator", &Mover::_moveItBoyAnimator)
        .Field("_cameraDelay", &Mover::_cameraDelay)
        .Field("_moveItKey", &Mover::_moveItKey)
        .Field("_pieceDetector", &Mover::_pieceDetector)
        .Field("_cuttingTimeScale", &Mover::_cuttingTimeScale)
        .Field("_cutGrassEffect", &Mover::_cutGrassEffect)
        .Field("_hayTemplate", &Mover::_hayTemplate)
        .Field("_hayStackPoint", &Mover::_hayStackPoint)
        .Field("_hayStackMergin", &Mover::_hayStackMergin)
        .Field("_hayStackRate", &Mover::_hayStackRate)
        .Field("_hayStackScaleDuration", &Mover::_hayStackScaleDuration)
        .Field("_hayStackScaleEase", &Mover::_hayStackScaleEase)
        .Field("_hayStackSoundIndex", &Mover::_hayStackSoundIndex)
        .Field("_hayStackPitchBase", &Mover::_hayStackPitchBase)
        .Field("_hayStackPitchMul", &Mover::_hayStackPitchMul)
        .Field("_solveEffect", &Mover::_solveEffect)
        .Field("_clearSoundIndex", &Mover::_clearSoundIndex);
}

void Mover::SetMoveItCamera(vcam::VirtualCamera* camera) { _heyMoveItCamera = camera; }

// Init, HitStep and Fix use several of these parts without a null test, among them _breathRoot,
// _rigidbody and _trail, so the result should be empty before they run. Parts that are tested at
// each use, such as the blades, the camera and the boy's animator, are not listed.
std::vector<std::string> Mover::MissingParts() const {
    std::vector<std::string> missing;
    auto need = [&](bool present, const char* field) {
        if (!present) missing.emplace_back(field);
    };
    need(bool(_breathRoot), "_breathRoot");
    need(bool(_sawBladeEffect), "_sawBladeEffect");
    need(bool(_cutParticle), "_cutParticle");
    need(bool(_splineFollower), "_splineFollower");
    need(bool(_goalDetector), "_goalDetector");
    need(bool(_rigidbody), "_rigidbody");
    need(bool(_collisionEffect), "_collisionEffect");
    need(bool(_trail), "_trail");
    need(bool(_moveItBoy), "_moveItBoy");
    need(bool(_pieceDetector), "_pieceDetector");
    need(bool(_cutGrassEffect), "_cutGrassEffect");
    need(bool(_hayTemplate), "_hayTemplate");
    need(bool(_hayStackPoint), "_hayStackPoint");
    need(bool(_solveEffect), "_solveEffect");
    return missing;
}

void Mover::Init() {
    engine::Transform* t = transform();
    // Read before any drive, because Fix returns the mover to exactly this pose, and PlayMoveIt
    // returns the boy to his.
    _defaultPosition = t->position();
    _defaultRotation = t->rotation();
    _defaultMoveItBoyPosition = _moveItBoy->localPosition();
    _defaultMoveItBoyRotation = _moveItBoy->localEulerAngles();
    _pieceDetector->SetEvent();
    // GoalDetector ignores triggers until this call, so without it OnSolved would not run.
    _goalDetector->SetEvent();
    _splineFollower->SetFollowSpeed(_roadMoveSpeed);
    ReserveForDriving();

    // Row 1: touched pieces count only while moving. Row 2: so do goals.
    _pieceDetector->OnPieceDetected()
        .Where([this](Piece*) { return _isMoving; })
        .Subscribe([this](Piece* p) { OnPieceTouch(p); })
        .AddTo(this);
    _goalDetector->OnGoalDetected()
        .Where([this](Goal*) { return _isMoving; })
        .Subscribe([this](Goal* g) { OnSolved(g); })
        .AddTo(this);
    // Rows 3 to 5 run each frame from Update, in table order.
    _initialised = true;

    engine::Transform* breath = _breathRoot.get();
    // The target is relative to the scale found here: a local y of 1.0 and a _breathScale of 0.05
    // make the root swing between 1.0 and 1.05.
    float targetY = breath->localScale().y + _breathScale;
    tween::ScaleY(breath, targetY, _breathDuration)
        .SetEase(_breathEase)
        .SetLoops(-1, tween::LoopType::Yoyo)
        .SetLink(gameObject());
}

void Mover::Update() {
    if (!_initialised) return;
    if (engine::Input::GetKeyDown(_moveItKey)) PlayMoveIt();
    bool touching = _pieceDetector && _pieceDetector->IsTouchingWithPiece();
    // HitStep clears _isMoving as it sets _isHit, so a crash also makes the next line end the
    // cutting. CuttingEnd is called on every frame without cutting and relies on its own
    // _wasCutting test to act once.
    if (_isMoving && !_isHit && touching) CuttingTick();
    if (!_isMoving || !touching) CuttingEnd();
}

void Mover::OnPointerDown(const engine::PointerEventData&) { Move(); }

void Mover::Move() {
    // A crashed mover ignores taps until Fix clears _isHit.
    if (_isHit) return;
    _moveSequence = tween::NewSequence();
    _moveSequence.SetLink(gameObject());
    std::vector<engine::GameObject*> excluded{gameObject()};
    // Holds a direction despite its name: the forward vector at the moment of the tap. It stays
    // fixed during the drive, so HitStep can push back along the line the mover came by, even if
    // its transform has turned.
    _rawRotation = transform()->forward();
    _rawPosition = transform()->position();
    _isMoving = true;

    if (AudioService* audio = AudioService::I()) {
        if (_moveSoundIndex >= 0) _moveAudioController = audio->Play(_moveSoundIndex);
        if (_cutSoundIndex >= 0) {
            _cutAudioController = audio->Play(_cutSoundIndex);
            // Started and paused at once, so CuttingTick only has to resume it when the mover
            // touches a piece.
            if (_cutAudioController) _cutAudioController->Pause();
        }
    }
    for (auto& blade : _blades)
        if (auto* b = blade.get()) b->SetEnabled(true);
    PlayEffect(_sawBladeEffect);
    PlayEffect(_cutParticle);

    // The ray search: every pass casts from the same origin and excludes one more object.
    const Vector3 o = _rawPosition;
    const Vector3 d = _rawRotation;
    // Width of the last piece the search passed, 0 until it passes one.
    float w = 0;
    bool leaves = false;
    // Filled in as an open run from the start, which is why AppendOpenRun does not touch it. The
    // crash and road cases overwrite the outcome and the end point.
    _lastSearch = {RaySearch::Outcome::Open, o, d, RAY_LENGTH, {}, o + d * RAY_LENGTH, {}};
    // Each pass either ends the loop or excludes one more object, so the search runs out after a
    // finite number of hits.
    for (;;) {
        auto hits = engine::Physics::RaycastAll(engine::Ray{o, d}, RAY_LENGTH);
        // The loop below takes the first hit that is not excluded, and that is the nearest one
        // only when the hits are in order of distance.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        // Filled by the first pass that hits something. Later passes cast the same ray, so adding
        // their points would repeat them.
        if (_lastSearch.hits.empty())
            for (const auto& h : hits) _lastSearch.hits.push_back(h.point);
        const engine::RaycastHit* candidate = nullptr;
        for (const auto& h : hits) {
            // Compared by object and not by collider, so an object with several colliders is
            // passed as a whole. The mover itself is in the list from the start.
            if (std::find(excluded.begin(), excluded.end(), h.collider->gameObject()) != excluded.end()) continue;
            candidate = &h;
            break;
        }
        if (!candidate) {
            AppendOpenRun();
            leaves = true;
            break;
        }
        engine::GameObject* obj = candidate->collider->gameObject();
        if (Mover* blocker = obj->GetComponent<Mover>()) {
            _blocker = blocker;
            // The stop lies short of the hit by the last piece's width plus _moverScale: a blocker
            // hit 10 units ahead, a width of 0.5 and a scale of 1 give a stop 8.5 units ahead.
            AppendCollisionDrive(candidate->point - d * (w + _moverScale));
            break;
        }
        // Pieces do not end the search. The mover drives through them, and the ray looks for what
        // stands behind.
        if (Piece* piece = obj->GetComponent<Piece>()) {
            excluded.push_back(obj);
            w = piece->GetWidth();
            continue;
        }
        if (RoadGuide* guide = obj->GetComponent<RoadGuide>()) {
            AppendRoadDrive(guide, candidate->point);
            leaves = true;
            break;
        }
        // An object that is neither mover, piece nor road guide does not stop the drive either,
        // and it leaves w as it was.
        excluded.push_back(obj);
    }
    // Set after the search, and only for a mover that takes the road or the open run. One that
    // will crash keeps its layer, since it stays on the board.
    if (leaves) gameObject()->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    _moveSequence.Play();
    // Sent for each accepted tap, also when the drive is going to end in a crash.
    PublishOnMove();
}

// Queues the drive to the stop, the hit, a wait and the revert check. The duration is distance
// over speed, so 8 units at a _moveSpeed of 20 take 0.4 seconds. The wait is queued even with
// _autoRevert off, because AutoRevertStep reads that flag only when its turn comes.
void Mover::AppendCollisionDrive(Vector3 stop) {
    _lastSearch.outcome = RaySearch::Outcome::Collision;
    _lastSearch.end = stop;
    float duration = Vector3::Distance(_rawPosition, stop) / _moveSpeed;
    _moveSequence.Append(tween::Move(transform(), stop, duration).SetEase(_moveEase));
    _moveSequence.AppendCallback([this] { HitStep(); });
    _moveSequence.AppendInterval(_autoRevertDuration);
    _moveSequence.AppendCallback([this] { AutoRevertStep(); });
}

// Plans a straight drive to p, just short of the road, then a curve to q on the road while turning
// to the road's rotation there. Example: a mover heads along +z to a road that runs along x at z =
// 10. With the hit at (0,0,9) and a _moverScale of 1, p is (0,0,8).
void Mover::AppendRoadDrive(RoadGuide* guide, Vector3 hitPoint) {
    const Vector3 d = _rawRotation;
    spline::SplineComputer* road = guide->Road()->Spline();
    Vector3 p = hitPoint - d * _moverScale;
    spline::SplineSample s1 = road->Project(p, 0.0, 1.0);
    // The distance to the road sets how far to the mover's right the joining point is sought. In
    // the example r is 2, so (2,0,8) is projected and s2 lands at (2,0,10).
    float r = Vector3::Distance(s1.position, p);
    Vector3 right = transform()->right();
    spline::SplineSample s2 = road->Project(p + right * r, 0.0, 1.0);
    // Takes p's height, so the curve stays level even where the road's spline lies higher or
    // lower.
    Vector3 q{s2.position.x, p.y, s2.position.z};
    Vector3 e = p - q;
    float len = std::sqrt(e.x * e.x + e.z * e.z);
    // A horizontal unit vector at right angles to the chord from q to p. When p and q coincide the
    // length is near 0, and the zero vector avoids dividing by it.
    Vector3 v = len > 1e-6f ? Vector3{e.z, 0, -e.x} / len : Vector3::zero();
    // The chord's midpoint pushed sideways. In the example, e is (-2,0,-2), v about (-0.71,0,0.71)
    // and the midpoint (1,0,9), so a _bezierScale of 1 gives about (0.29,0,9.71): the mover keeps
    // going forward before it bends right.
    Vector3 c = q + e * 0.5f + v * _bezierScale;
    // Timed by the straight chord, not the longer curve: about 2.83 units in the example, or 0.28
    // seconds at a _toRoadMoveSpeed of 10.
    float curve = e.magnitude() / _toRoadMoveSpeed;
    _lastSearch.outcome = RaySearch::Outcome::Road;
    _lastSearch.end = p;
    _lastSearch.approach = {p, c, q};

    _moveSequence.Append(tween::Move(transform(), p, Vector3::Distance(_rawPosition, p) / _moveSpeed)
                             .SetEase(tween::Ease::Linear));
    _moveSequence.Append(tween::Path(transform(), {p, c, q}, curve, {.resolution = 10}).SetEase(_toRoadPosEase));
    _moveSequence.Join(tween::Rotate(transform(), s2.rotation, curve).SetEase(_toRoadRotEase));
    // Comes last, so the follower takes over only when the curve has ended.
    _moveSequence.AppendCallback([this, road] { RoadRide(road); });
}

// Runs the full ray length ahead of the tap position, so at a _moveSpeed of 20 it takes 5 seconds.
void Mover::AppendOpenRun() {
    Vector3 t = _rawPosition + _rawRotation * RAY_LENGTH;
    float duration = Vector3::Distance(_rawPosition, t) / _moveSpeed;
    _moveSequence.Append(tween::Move(transform(), t, duration).SetEase(_moveEase));
}

// The follower gets its spline and is rebuilt before following is switched on, so it does not
// start on an old path. Its speed was set in Init.
void Mover::RoadRide(spline::SplineComputer* road) {
    _splineFollower->SetSpline(road);
    _splineFollower->RebuildImmediate();
    _splineFollower->SetFollow(true);
}

// Reached through the Init subscription, which lets goals through only while the mover is moving.
// MoverHover reads _isSolved and stops outlining the mover. A negative _clearSoundIndex means no
// sound.
void Mover::OnSolved(Goal*) {
    _isSolved.SetValue(true);
    PlayEffect(_solveEffect);
    if (_clearSoundIndex >= 0)
        if (AudioService* audio = AudioService::I()) audio->Play(_clearSoundIndex);
}

// --- collision and revert ---

void Mover::HitStep() {
    _isHit = true;
    engine::Rigidbody* body = _rigidbody.get();
    // A kinematic body does not respond to forces, so this has to come before AddForce and
    // AddTorque.
    body->SetIsKinematic(false);
    // Throws the mover up and back against its drive direction.
    body->AddForce(Vector3::up() * _hitUpForce - _rawRotation * _hitForce, engine::ForceMode::Impulse);
    // Each axis gets its own draw from a range centred on zero, so an x of 3 gives a torque
    // between -3 and 3.
    float a = engine::Random::Range(-_hitRandomRotation.x, _hitRandomRotation.x);
    float b = engine::Random::Range(-_hitRandomRotation.y, _hitRandomRotation.y);
    float c = engine::Random::Range(-_hitRandomRotation.z, _hitRandomRotation.z);
    body->AddTorque({a, b, c}, engine::ForceMode::Impulse);
    for (auto& blade : _blades)
        if (auto* s = blade.get()) s->SetEnabled(false);
    StopEffect(_sawBladeEffect);
    StopEffect(_cutParticle);
    // The next Update sees this and calls CuttingEnd, which pauses the cutting sound and sets the
    // sequence back to normal speed.
    _isMoving = false;
    _trail->SetEmitting(false);
    if (AudioService* audio = AudioService::I()) {
        audio->Play(_hitSoundIndex);
        if (_subHitSoundIndex > 0) audio->Play(_subHitSoundIndex);
    }
    if (_moveAudioController) _moveAudioController->Pause();
    PlayEffect(_collisionEffect);
    NelVibrateManager::VibrateIfPresent(VibrateType::Medium);
    // The Ref is tested because the blocker may be gone by the time of the hit, and the flash is
    // optional on it.
    if (Mover* blocker = _blocker.get())
        if (auto* flash = blocker->GetComponent<MoverFlash>()) flash->Flash();
}

void Mover::AutoRevertStep() {
    if (_autoRevert) Fix();
}

// Does nothing unless the mover has crashed. Both tweens share one duration taken from the
// distance home, so 12 units at a _resetSpeed of 24 take 0.5 seconds, and position and rotation
// arrive together.
void Mover::Fix() {
    if (!_isHit) return;
    _isMoving = false;
    engine::TrailRenderer* trail = _trail.get();
    // The trail is off and emptied during the return, or it would draw a streak back to the start.
    // The rotation tween switches it on again when it completes.
    trail->SetEmitting(false);
    trail->SetEnabled(false);
    trail->Clear();
    // Takes the body back from physics, which would otherwise keep moving it against the tweens.
    _rigidbody->SetIsKinematic(true);
    float t = Vector3::Distance(transform()->position(), _defaultPosition) / _resetSpeed;
    tween::Move(transform(), _defaultPosition, t).SetLink(gameObject());
    // The callback holds a Ref and tests it, since the trail may be destroyed before the tween
    // completes.
    engine::Ref<engine::TrailRenderer> trailRef(trail);
    tween::Rotate(transform(), _defaultRotation, t)
        .SetLink(gameObject())
        .OnComplete([trailRef] {
            if (auto* tr = trailRef.get()) {
                tr->SetEnabled(true);
                tr->SetEmitting(true);
            }
        });
    _pickUpPieces.clear();
    _isHit = false;
    PublishOnRevert();
}

// Shows the camera, moves the boy out, triggers his \"Angry\" animation, then hides the camera and
// brings him back to the pose stored in Init. It needs an active boy and a camera, and without
// them the key press does nothing.
void Mover::PlayMoveIt() {
    engine::Transform* boy = _moveItBoy.get();
    vcam::VirtualCamera* cam = _heyMoveItCamera.get();
    if (!boy || !boy->gameObject()->activeInHierarchy() || !cam) return;
    cam->gameObject()->SetActive(true);
    engine::Ref<engine::GameObject> camObj(cam->gameObject());
    engine::Ref<engine::Animator> animator = _moveItBoyAnimator;
    tween::Sequence s = tween::NewSequence();
    s.SetLink(gameObject());
    s.AppendInterval(_moveItBoyDelay);
    // The offset is used as the target local position itself, not added to the boy's current one.
    // The rotation offset works the same way.
    s.Append(tween::MoveLocal(boy, _moveItBoyOffset, _moveItBoyDuration).SetEase(_moveItBoyEase));
    s.Join(tween::RotateLocalEuler(boy, _moveItBoyRotationOffset, _moveItBoyDuration).SetEase(_moveItBoyEase));
    s.AppendInterval(_angryDelay);
    s.AppendCallback([animator] {
        if (auto* a = animator.get()) a->SetTrigger("Angry");
    });
    s.AppendInterval(_cameraDelay);
    s.AppendCallback([camObj] {
        if (auto* g = camObj.get()) g->SetActive(false);
    });
    s.Join(tween::MoveLocal(boy, _defaultMoveItBoyPosition, _moveItBoyDuration).SetEase(_moveItBoyEase));
    s.Join(tween::RotateLocalEuler(boy, _defaultMoveItBoyRotation, _moveItBoyDuration).SetEase(_moveItBoyEase));
    s.Play();
}

// --- pieces, cutting and hay ---

void Mover::OnPieceTouch(Piece* piece) {
    // A piece that is already picked up is skipped, so touching it again does not list it twice.
    if (piece->IsPickedUp()) return;
    _pickUpPieces.emplace_back(piece);
    piece->OnPickUp();
}

void Mover::CuttingTick() {
    // This clock advances only while cutting, so time spent between pieces does not count towards
    // the next bale.
    _hayStackingTime += engine::Time::deltaTime();
    TryStackHay();
    if (!_wasCutting) {
        _wasCutting = true;
        PlayEffect(_cutGrassEffect);
        // Slows or speeds the whole drive sequence, not just the current tween, until CuttingEnd
        // sets it back to 1.
        if (_moveSequence) _moveSequence.SetTimeScale(_cuttingTimeScale);
        if (_cutAudioController) _cutAudioController->Resume();
    }
}

void Mover::CuttingEnd() {
    if (!_wasCutting) return;
    _wasCutting = false;
    StopEffect(_cutGrassEffect);
    if (_moveSequence) _moveSequence.SetTimeScale(1.0f);
    if (_cutAudioController) _cutAudioController->Pause();
}

void Mover::ReserveForDriving() {
    // Room made while the board is set up, so a drive allocates nothing: a line of cells' pieces
    // at most, and as tall a stack of bales as any mover has had (bales come from the pool).
    _pickUpPieces.reserve(LevelLimits::MAX_DEPTH);
    const TemplatePool* pool = engine::Runtime::Get().FindService<TemplatePool>();
    // At least 16, or the pool's peak if that is higher: a peak of 40 reserves 40. Without a pool
    // the peak counts as 0.
    const int bales = std::max(16, pool ? pool->peakChildren(_hayTemplate.name()) : 0);
    _stackedHays.reserve(static_cast<size_t>(bales));
    _hayStackPoint->ReserveChildren(bales);
}

void Mover::TryStackHay() {
    // _hayStackRate is the shortest time between bales, not a number per second. With a rate of
    // 0.1, the last bale at 1.00 and frames of 0.04, the next comes at 1.12; that becomes the new
    // mark, so the extra 0.02 is not carried over.
    if (_hayStackingTime - _lastHayStackTime < _hayStackRate) return;
    _lastHayStackTime = _hayStackingTime;
    int n = static_cast<int>(_stackedHays.size());
    // Bales come from the runtime's pool: a board makes hundreds, and the next board reuses them.
    engine::GameObject* bale = engine::Runtime::Get().Service<TemplatePool>().Take(_hayTemplate, _hayStackPoint.get());
    // n is the count before this bale is added, so the first sits at 0 and the fourth, with a
    // _hayStackMergin of 0.2, at 0.6. The pitch climbs by the same count.
    bale->transform()->SetLocalPosition({0, _hayStackMergin * static_cast<float>(n), 0});
    // Read before the tween starts from zero, as it is the size the bale grows back to.
    Vector3 scale = bale->transform()->localScale();
    tween::Scale(bale->transform(), scale, _hayStackScaleDuration)
        .From(Vector3::zero())
        .SetEase(_hayStackScaleEase)
        .SetLink(gameObject());
    if (_hayStackSoundIndex >= 0)
        if (AudioService* audio = AudioService::I())
            audio->Play(_hayStackSoundIndex, _hayStackPitchBase + _hayStackPitchMul * static_cast<float>(n));
    _stackedHays.emplace_back(bale);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::Mover)
