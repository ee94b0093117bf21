#pragma once
// GrassMesh: a base mesh (its MeshFilter's, else a plane of `size`) seen as a stack of offset
// shells (drawn once: the shader steps through the shells, so the base must lie flat in its
// local x/z plane, with uvs 0..1 across each of its quads) into a lush blade pattern with wind. A cut mask over the mesh's local x/z
// extent shortens the blades where something cut them.
//
//   Init() once; UpdateMesh() each frame rebuilds only when stackCount, offsetValue or
//   offsetVector changed since the last build. Where the stack stands only a few pixels tall on
//   screen, fewer shells of the same height are stepped through (_pixelsPerShell). Cut()/CutAlong() write the mask; IsCut() reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"

namespace engine { template <class T> class TypeBuilder; class Mesh; class Material; class Texture2D; }

namespace grass {

class GrassMesh : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<GrassMesh>& b);

    int stackCount() const { return _stackCount; }
    void SetStackCount(int n) { _stackCount = n; }
    // Distance between two shells, along offsetVector (local space).
    float offsetValue() const { return _offsetValue; }
    void SetOffsetValue(float v) { _offsetValue = v; }
    engine::Vector3 offsetVector() const { return _offsetVector; }
    void SetOffsetVector(engine::Vector3 v) { _offsetVector = v; }
    engine::Color baseColor() const { return _baseColor; }
    void SetBaseColor(engine::Color c) { _baseColor = c; }
    engine::Color tipColor() const { return _tipColor; }
    void SetTipColor(engine::Color c) { _tipColor = c; }
    // Blades per unit of length.
    float density() const { return _density; }
    void SetDensity(float bladesPerUnit) { _density = bladesPerUnit; }
    float windStrength() const { return _windStrength; }
    void SetWindStrength(float s) { _windStrength = s; }

    // Sets up the stack and the mask; later calls do nothing.
    void Init();
    // Rebuilds when the stack settings changed since the last build.
    void UpdateMesh();
    int buildCount() const { return _buildCount; }
    bool initialized() const { return _initialized; }

    // Cuts a disc of `radius` around a world point (the mesh's local x/z plane).
    void Cut(engine::Vector3 worldPoint, float radius);
    // Cuts along a segment, as a mover's path.
    void CutAlong(engine::Vector3 worldFrom, engine::Vector3 worldTo, float radius);
    void CutAll();
    void ResetCut();
    bool IsCut(engine::Vector3 worldPoint) const;
    // Share of the surface that is cut, 0..1.
    float CutFraction() const;
    int maskResolution() const { return _maskResolution; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void EnsureMask();
    bool MaskCell(engine::Vector3 worldPoint, int& x, int& y) const;
    void Stamp(engine::Vector2 localXZ, float radius);
    void Draw();
    int VisibleShells() const;

    int _stackCount = 24;
    float _offsetValue = 0.012f;
    engine::Vector3 _offsetVector{0, 1, 0};
    engine::Color _baseColor = engine::Color::Hex(0x2a5e1c);
    engine::Color _tipColor = engine::Color::Hex(0xc4ea66);
    float _density = 16;
    float _windStrength = 1;
    engine::Vector2 _size{10, 10};
    float _cutHeight = 0.12f;  // share of the blade left standing where cut
    int _maskResolution = 128;
    // Shells drawn per pixel of the stack's height on screen (0: always the whole stack).
    float _pixelsPerShell = 2;

    bool _initialized = false;
    int _buildCount = 0;
    int _builtCount = -1;
    float _builtValue = 0;
    engine::Vector3 _builtVector;
    int _shells = 0;
    std::vector<engine::Matrix4x4> _matrices;
    std::shared_ptr<engine::Mesh> _mesh;
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Texture2D> _maskTexture;
    std::vector<uint8_t> _mask;  // 255 standing .. 0 cut, rows by local z
    engine::Vector2 _maskMin, _maskSize;
    bool _maskDirty = true;
    int _maskWhole = 255;  // the value of every cell, -1 when they differ
    int _cutCells = 0;
};

}  // namespace grass
