#pragma once
// Piece: a patch of grass. A driving mover picks it up once: its sprites fade and it stays cut.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "libs/grass/GrassMesh.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class Piece : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Piece>& b);
    // Starts the per-frame grass update, then initialises the grass mesh.
    void Init();
    bool IsPickedUp() const { return _isPickedUp; }
    // Names of required references that are missing.
    std::vector<std::string> MissingParts() const {
        return _meshExtrusion ? std::vector<std::string>{} : std::vector<std::string>{"_meshExtrusion"};
    }
    float GetWidth() const { return _width; }
    void SetWidth(float width) { _width = width; }
    void OnPickUp();
    void Assemble(std::vector<engine::Ref<engine::SpriteRenderer>> sprites, grass::GrassMesh* mesh, float width) {
        _spriteRenderers = std::move(sprites);
        _meshExtrusion = mesh;
        _width = width;
    }

    void Update() override;

private:
    float _width = 0.5f;
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteRenderers;
    float _fadeDuration = 0.5f;
    engine::Ref<grass::GrassMesh> _meshExtrusion;
    bool _isPickedUp = false;
    bool _initialised = false;
};

}  // namespace hayfield
