#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "GoalDetector.h"
#include "game/board/Piece.h"
#include "PieceDetector.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void GoalDetector::Reflect(engine::TypeBuilder<GoalDetector>& b) { b.Field("_collider", &GoalDetector::_collider); }

void GoalDetector::SetEvent() { _wired = true; }

void GoalDetector::OnTriggerEnter(engine::Collider* other) {
    if (!_wired || !other) return;
    // Only the goal on the other collider's own object counts, not one on its parents.
    if (Goal* goal = other->gameObject()->GetComponent<Goal>()) _onGoalDetected.OnNext(goal);
}

void PieceDetector::Reflect(engine::TypeBuilder<PieceDetector>& b) { b.Field("_collider", &PieceDetector::_collider); }

void PieceDetector::SetEvent() { _wired = true; }

void PieceDetector::OnTriggerEnter(engine::Collider* other) {
    if (!_wired || !other) return;
    Piece* piece = other->gameObject()->GetComponent<Piece>();
    if (!piece) return;
    // The list is updated before the piece is announced, so a handler sees it already touching.
    if (!piece->IsPickedUp()) _touchingPieces.emplace_back(piece);
    _onPieceDetected.OnNext(piece);
}

void PieceDetector::OnTriggerExit(engine::Collider* other) {
    if (!_wired || !other) return;
    Piece* piece = other->gameObject()->GetComponent<Piece>();
    if (!piece) return;
    for (auto it = _touchingPieces.begin(); it != _touchingPieces.end(); ++it)
        if (it->get() == piece) {
            _touchingPieces.erase(it);
            break;
        }
}

void Piece::Reflect(engine::TypeBuilder<Piece>& b) {
    b.Field("_width", &Piece::_width)
        .Field("_spriteRenderers", &Piece::_spriteRenderers)
        .Field("_fadeDuration", &Piece::_fadeDuration)
        .Field("_meshExtrusion", &Piece::_meshExtrusion)
        .Field("_isPickedUp", &Piece::_isPickedUp);
}

void Piece::Init() {
    _initialised = true;
    _meshExtrusion->Init();
}

void Piece::Update() {
    if (!_initialised || _isPickedUp) return;
    if (auto* m = _meshExtrusion.get()) m->UpdateMesh();
}

void Piece::OnPickUp() {
    _isPickedUp = true;
    for (auto& sr : _spriteRenderers)
        if (auto* r = sr.get()) tween::Fade(r, 0.0f, _fadeDuration).SetLink(gameObject());
    // The patch's shells show the cut too, so the mown lane reads at a glance.
    if (auto* m = _meshExtrusion.get()) m->CutAll();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::GoalDetector)
HF_REGISTER_COMPONENT(hayfield::PieceDetector)
HF_REGISTER_COMPONENT(hayfield::Piece)
