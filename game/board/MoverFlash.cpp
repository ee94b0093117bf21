#include "game/board/MoverFlash.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void MoverFlash::SetParts(std::vector<engine::MeshRenderer*> parts) {
    _parts.clear();
    for (auto* r : parts) _parts.emplace_back(r);
}

void MoverFlash::Flash() {
    if (_own.empty()) {
        for (auto& ref : _parts) {
            engine::MeshRenderer* r = ref.get();
            if (!r || !r->sharedMaterial()) continue;
            auto own = r->sharedMaterial()->Clone();
            r->SetMaterial(own);
            _own.push_back(own);
            _paint.push_back(own->color());
        }
    }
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
