#pragma once
// The UI module's per-runtime state: canvases, layout, batching and drawing after the cameras.
#include <memory>
#include <vector>

#include "engine/gpu/Buffer.h"
#include "engine/gpu/Program.h"
#include "engine/gpu/Texture.h"
#include "detail/UIGeometry.h"

namespace engine {
class Canvas;
class GameObject;
class Graphic;
}  // namespace engine

namespace engine::detail {

class UIRenderer;

// Group state inherited down a UI tree.
struct UIGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class UISystem {
public:
    UISystem();
    ~UISystem();
    static UISystem& Get();

    void Add(Canvas* c, int* serial);
    void Remove(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return _canvases; }

    // Lays out every root canvas, then (with a GL context) batches and draws them on the screen.
    void RenderFrame();
    // Lays out and batches all canvases into `out` (what RenderFrame draws).
    void Build(UIGeometry& out);
    static void BuildCanvas(Canvas* canvas, UIGeometry& out);
    // The groups above (and on) `go` combined.
    static UIGroupState GroupStateOf(const GameObject* go);
    UIGeometry& geometry() { return _geometry; }

private:
    std::vector<Canvas*> _canvases;
    int _nextSerial = 1;
    UIGeometry _geometry;
    std::unique_ptr<UIRenderer> _renderer;
};

// Draws built geometry through the GPU layer; everything stays valid across context changes.
class UIRenderer {
public:
    void Draw(const UIGeometry& g, int screenWidth, int screenHeight);
    bool failed() const { return _failed; }

private:
    bool Prepare();
    unsigned FontTexture(Font* f);
    unsigned _generation = 0;  // of the last Prepare (a failure is retried in a new context)
    gpu::Program _program;
    gpu::VertexArray _vao;
    gpu::Buffer _vbo{gpu::BufferKind::Vertex}, _ibo{gpu::BufferKind::Index};
    gpu::Texture _white;
    int _uScreen = -1, _uTex = -1, _uFont = -1;
    bool _failed = false;
};

}  // namespace engine::detail
