#pragma once
// Mover: a cutting machine on the board. A tap drives it straight ahead along its facing; one ray
// cast at the tap decides whether it stops before another mover (and bumps back), curves onto a
// road, or runs into the open. On the way it cuts grass and stacks hay.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/input/EventSystem.h"
#include "engine/input/KeyCode.h"
#include "libs/rx/ReactiveProperty.h"
#include "libs/tween/Ease.h"
#include "libs/cuesheet/TrackController.h"
#include "libs/tween/Sequence.h"
#include "libs/spline/SplineComputer.h"
#include "game/board/ObjectTemplate.h"
#include "game/board/RaySearch.h"
#include <optional>

namespace engine {
template <class T> class TypeBuilder;
class Transform;
class GameObject;
class ParticleSystem;
class TrailRenderer;
class Rigidbody;
class Animator;
class Prefab;
}  // namespace engine
namespace spline { class SplineFollower; }
namespace grass { class BladeSpinner; }
namespace vcam { class VirtualCamera; }

namespace hayfield {

class Goal;
class GoalDetector;
class Piece;
class PieceDetector;
class RoadGuide;

class Mover : public engine::Component, public engine::IPointerDownHandler {
public:
    static void Reflect(engine::TypeBuilder<Mover>& b);
    Mover();
    ~Mover() override;

    // Gives the mover the camera of its move-it scene (levels that let its driver step out).
    void SetMoveItCamera(vcam::VirtualCamera* camera);

    // Records the place, wires the detectors and subscriptions, starts breathing.
    void Init();
    void OnPointerDown(const engine::PointerEventData& e) override;
    void Move();
    const rx::ReactiveProperty<bool>& IsSolved() const { return _isSolved; }
    void OnSolved(Goal* goal);
    void OnPieceTouch(Piece* piece);
    // The revert after a collision: glide back to the place.
    void Fix();
    void PlayMoveIt();
    void TryStackHay();

    // Read-only views for tools, tests and the board.
    bool isMoving() const { return _isMoving; }
    bool isHit() const { return _isHit; }
    bool isInitialised() const { return _initialised; }
    int stackedHayCount() const { return static_cast<int>(_stackedHays.size()); }
    int pickedUpCount() const { return static_cast<int>(_pickUpPieces.size()); }
    engine::Vector3 defaultPosition() const { return _defaultPosition; }
    // The ray search of the last tap (for the debug overlay).
    const RaySearch& lastRaySearch() const { return _lastSearch; }
    // Names of required references that are missing (empty when the mover is complete).
    std::vector<std::string> MissingParts() const;
    // For tests: enter the hit state by hand.
    void SetHitForTest(bool hit) { _isHit = hit; }

    void Update() override;

private:
    void HitStep();
    void AutoRevertStep();
    void CuttingTick();
    void CuttingEnd();
    void ReserveForDriving();
    void AppendCollisionDrive(engine::Vector3 stop);
    void AppendRoadDrive(RoadGuide* guide, engine::Vector3 hitPoint);
    void AppendOpenRun();
    void RoadRide(spline::SplineComputer* spline);

    // Motion (level data).
    float _moveSpeed = 1;
    tween::Ease _moveEase = tween::Ease::Linear;
    float _moverScale = 1;
    float _toRoadMoveSpeed = 10;
    tween::Ease _toRoadPosEase = tween::Ease::Linear;
    tween::Ease _toRoadRotEase = tween::Ease::Linear;
    float _roadMoveSpeed = 10;
    float _bezierScale = 1;
    engine::Ref<engine::Transform> _breathRoot;
    float _breathScale = 0.1f;
    float _breathDuration = 1;
    tween::Ease _breathEase = tween::Ease::InOutSine;
    std::vector<engine::Ref<grass::BladeSpinner>> _blades;
    engine::Ref<engine::ParticleSystem> _sawBladeEffect;
    engine::Ref<engine::ParticleSystem> _cutParticle;
    int _moveSoundIndex = -1;
    int _cutSoundIndex = -1;
    engine::Ref<spline::SplineFollower> _splineFollower;
    engine::Ref<GoalDetector> _goalDetector;
    engine::Ref<engine::Rigidbody> _rigidbody;
    // Collision and revert.
    bool _autoRevert = true;
    float _autoRevertDuration = 1;
    float _resetSpeed = 1;
    float _hitForce = 10;
    float _hitUpForce = 10;
    engine::Vector3 _hitRandomRotation{0, 0, 0};
    int _hitSoundIndex = 0;
    int _subHitSoundIndex = -1;
    engine::Ref<engine::ParticleSystem> _collisionEffect;
    engine::Ref<engine::TrailRenderer> _trail;
    // Move-it character.
    engine::Ref<vcam::VirtualCamera> _heyMoveItCamera;
    engine::Ref<engine::Transform> _moveItBoy;
    engine::Vector3 _moveItBoyOffset{0, 0, 0};
    engine::Vector3 _moveItBoyRotationOffset{0, 0, 0};
    float _moveItBoyDuration = 1;
    tween::Ease _moveItBoyEase = tween::Ease::Linear;
    float _moveItBoyDelay = 1;
    float _angryDelay = 1;
    engine::Ref<engine::Animator> _moveItBoyAnimator;
    float _cameraDelay = 1;
    engine::KeyCode _moveItKey = engine::KeyCode::LeftShift;
    // Pieces, cutting and hay.
    engine::Ref<PieceDetector> _pieceDetector;
    float _cuttingTimeScale = 0.5f;
    engine::Ref<engine::ParticleSystem> _cutGrassEffect;
    ObjectTemplate _hayTemplate{"HayBale"};
    engine::Ref<engine::Transform> _hayStackPoint;
    float _hayStackMergin = 0.5f;
    float _hayStackRate = 0.2f;
    float _hayStackScaleDuration = 0.5f;
    tween::Ease _hayStackScaleEase = tween::Ease::Linear;
    int _hayStackSoundIndex = -1;
    float _hayStackPitchBase = 1;
    float _hayStackPitchMul = 1;
    // Solving.
    engine::Ref<engine::ParticleSystem> _solveEffect;
    int _clearSoundIndex = -1;

    // Run-time state.
    rx::ReactiveProperty<bool> _isSolved{false};
    engine::Vector3 _defaultPosition;
    engine::Quaternion _defaultRotation;
    engine::Vector3 _defaultMoveItBoyPosition;
    engine::Vector3 _defaultMoveItBoyRotation;
    bool _isMoving = false;
    bool _isHit = false;
    engine::Vector3 _rawPosition;
    engine::Vector3 _rawRotation;
    tween::Sequence _moveSequence;
    engine::Ref<Mover> _blocker;  // the mover this drive bumps into
    std::optional<cuesheet::TrackController> _moveAudioController;
    std::optional<cuesheet::TrackController> _cutAudioController;
    std::vector<engine::Ref<Piece>> _pickUpPieces;
    std::vector<engine::Ref<engine::GameObject>> _stackedHays;
    float _hayStackingTime = 0;
    float _lastHayStackTime = 0;
    bool _wasCutting = false;
    bool _initialised = false;
    std::vector<rx::Disposable> _subscriptions;
    RaySearch _lastSearch;
};

}  // namespace hayfield
