/*
 * Turns trigger events into piece reports: a collider whose object carries a Piece is published on
 * entry, and an uncut one is also listed until it leaves. Both handlers ignore events until
 * SetEvent has run.
 */
#include "PieceDetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/board/Piece.h"

namespace hayfield {

void PieceDetector::Reflect(engine::TypeBuilder<PieceDetector>& b) { b.Field("_collider", &PieceDetector::_collider); }

void PieceDetector::SetEvent() { _wired = true; }

void PieceDetector::OnTriggerEnter(engine::Collider* other) {
    if (!_wired || !other) return;
    Piece* piece = other->gameObject()->GetComponent<Piece>();
    if (!piece) return;
    // The list is updated before the piece is announced, so a handler sees it already touching.
    if (!piece->IsPickedUp()) _touchingPieces.emplace_back(piece);
    // Picked-up pieces are announced too, though they were not listed.
    _onPieceDetected.OnNext(piece);
}

void PieceDetector::OnTriggerExit(engine::Collider* other) {
    if (!_wired || !other) return;
    Piece* piece = other->gameObject()->GetComponent<Piece>();
    if (!piece) return;
    // Removes one entry per exit: a piece listed twice still counts as touching after the first.
    for (auto it = _touchingPieces.begin(); it != _touchingPieces.end(); ++it)
        if (it->get() == piece) {
            _touchingPieces.erase(it);
            break;
        }
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::PieceDetector)
