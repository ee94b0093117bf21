/*
 * Blinks a mover's parts towards white when another mover hits it, and lets the face animator tint
 * the face. Both work on cloned materials, so objects sharing the originals keep their colours.
 * Flash makes its clones on first use, and Apply then blends each from its stored paint.
 */
#include "game/board/MoverFlash.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void MoverFlash::Reflect(engine::TypeBuilder<MoverFlash>& b) {
    b.Field("_parts", &MoverFlash::_parts).Field("_face", &MoverFlash::_face).Field("_faceAnimator", &MoverFlash::_faceAnimator);
}

void MoverFlash::Awake() {
    engine::MeshRenderer* face = _face.get();
    engine::Animator* animator = _faceAnimator.get();
    if (!face || !animator || !face->sharedMaterial()) return;
    // The callback below shares ownership of this clone, so the material lives as long as the
    // binding.
    std::shared_ptr<engine::Material> own = face->sharedMaterial()->Clone();
    face->SetMaterial(own);
    const engine::Color skin = own->color();
    // The animated colour multiplies the skin: a red of 0.8 with an animated 0.5 gives 0.4. White
    // leaves it unchanged, and alpha is not animated.
    animator->BindProperty("color", {1, 1, 1, 1}, [own, skin](const engine::Vector4& c) {
        own->SetColor(engine::Color(skin.r * c.x, skin.g * c.y, skin.b * c.z, skin.a));
    });
}

void MoverFlash::Flash() {
    if (_own.empty()) {
        for (auto& ref : _parts) {
            engine::MeshRenderer* r = ref.get();
            if (!r || !r->sharedMaterial()) continue;
            auto own = r->sharedMaterial()->Clone();
            r->SetMaterial(own);
            // _own and _paint grow together, since Apply pairs them by index.
            _own.push_back(own);
            _paint.push_back(own->color());
        }
    }
    // A flash that is still running is stopped and the paint restored, so a second hit starts
    // afresh.
    if (_blink) _blink.Kill();
    Apply(0);
    // Two quick blinks, a third of a second in all.
    tween::Sequence& s = _blink = tween::NewSequence();
    s.SetLink(gameObject());
    for (int i = 0; i < 2; ++i) {
        s.Append(tween::Float(0, 0.85f, 0.07f, [this](float a) { Apply(a); }));
        s.Append(tween::Float(0.85f, 0, 0.1f, [this](float a) { Apply(a); }));
    }
    s.Play();
}

void MoverFlash::Apply(float amount) {
    _amount = amount;
    for (size_t i = 0; i < _own.size(); ++i)
        _own[i]->SetColor(engine::Color::Lerp(_paint[i], engine::Color::white(), amount));
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::MoverFlash)
