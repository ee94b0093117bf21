#pragma once
// PieceDetector: a mover's trigger that reports pieces entering it and keeps the uncut ones it
// is touching.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "libs/rx/Subject.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class Piece;

class PieceDetector : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PieceDetector>& b);
    void SetEvent();
    void Init() { SetEvent(); }
    rx::Observable<Piece*> OnPieceDetected() { return _onPieceDetected.AsObservable(); }
    bool IsTouchingWithPiece() const { return !_touchingPieces.empty(); }
    engine::Collider* collider() const { return _collider.get(); }
    void SetCollider(engine::Collider* c) { _collider = c; }

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    engine::Ref<engine::Collider> _collider;
    rx::Subject<Piece*> _onPieceDetected;
    // May hold a piece more than once (it entered twice without leaving in between).
    std::vector<engine::Ref<Piece>> _touchingPieces;
    bool _wired = false;
};

}  // namespace hayfield
