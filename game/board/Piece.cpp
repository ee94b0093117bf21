/*
 * Runs a piece from set-up to cutting: Init prepares its extruded mesh, Update refreshes that mesh
 * each frame, and OnPickUp stops the refreshes, fades the sprites and cuts the mesh.
 */
#include "game/board/Piece.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void Piece::Reflect(engine::TypeBuilder<Piece>& b) {
    b.Field("_width", &Piece::_width)
        .Field("_spriteRenderers", &Piece::_spriteRenderers)
        .Field("_fadeDuration", &Piece::_fadeDuration)
        .Field("_meshExtrusion", &Piece::_meshExtrusion)
        .Field("_isPickedUp", &Piece::_isPickedUp);
}

// Needs _meshExtrusion to be set, as it is used here without a test.
void Piece::Init() {
    _initialised = true;
    _meshExtrusion->Init();
}

void Piece::Update() {
    if (!_initialised || _isPickedUp) return;
    if (auto* m = _meshExtrusion.get()) m->UpdateMesh();
}

void Piece::OnPickUp() {
    // Set first, so Update no longer touches the mesh.
    _isPickedUp = true;
    for (auto& sr : _spriteRenderers)
        if (auto* r = sr.get()) tween::Fade(r, 0.0f, _fadeDuration).SetLink(gameObject());
    // The patch's shells show the cut too, so the mown lane reads at a glance.
    if (auto* m = _meshExtrusion.get()) m->CutAll();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::Piece)
