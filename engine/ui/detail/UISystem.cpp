/*
 * Runs the UI once per frame from a render hook: lay out the root canvases, walk their object
 * trees into one UIGeometry, and pass it to the renderer. BuildTree carries group state and a
 * pixel shift down by value, so siblings do not affect each other. Parents are added before
 * children and canvases in sorting order, so later quads land on top.
 */
#include "detail/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::detail {

namespace {
// After the cameras (and their post effects), so the UI lands on the finished 3D image.
constexpr int UI_RENDER_ORDER = 1000;

[[maybe_unused]] const bool g_installed = [] {
    Runtime::RegisterModule("ui", [](Runtime& rt) {
        rt.AddHook(FramePhase::Render, [] { UISystem::Get().RenderFrame(); }, UI_RENDER_ORDER);
    });
    return true;
}();

UIGroupState Combine(UIGroupState st, const CanvasGroup* g) {
    if (!g || !g->enabled()) return st;
    if (g->ignoreParentGroups()) return {g->alpha(), g->interactable(), g->blocksRaycasts()};
    return {st.alpha * g->alpha(), st.interactable && g->interactable(), st.blocksRaycasts && g->blocksRaycasts()};
}

// `shift` is a screen-pixel offset inherited from pressed buttons above.
void BuildTree(GameObject* go, UIGroupState st, Vector2 shift, UIGeometry& out, std::vector<Graphic*>& scratch) {
    // Returning here skips the whole subtree, not just this object.
    if (!go->activeInHierarchy() || go->IsDestroying()) return;
    st = Combine(st, go->GetComponent<CanvasGroup>());
    if (st.alpha <= 0) return;  // nothing below can show
    scratch.clear();
    go->GetComponents(scratch);
    if (!scratch.empty()) {
        auto* rt = go->GetComponent<RectTransform>();
        if (rt) {
            UIDrawContext ctx;
            ctx.toScreen = go->transform()->localToWorldMatrix();
            if (shift.x != 0 || shift.y != 0) ctx.toScreen = Matrix4x4::Translate({shift.x, shift.y, 0}) * ctx.toScreen;
            ctx.alpha = st.alpha;
            ctx.rect = rt->rect();
            // Length of the matrix's first column, which is the x scale even under rotation: a
            // quarter turn at scale 2 gives (0, 2), hence 2. A zero scale falls back to 1.
            float sx = std::sqrt(ctx.toScreen(0, 0) * ctx.toScreen(0, 0) + ctx.toScreen(1, 0) * ctx.toScreen(1, 0));
            ctx.pixelScale = sx > 0 ? sx : 1;
            // Copy: scratch is reused by the children below.
            std::vector<Graphic*> graphics = scratch;
            for (Graphic* g : graphics)
                if (g->enabled()) {
                    g->PopulateMesh(out, ctx);
                    Vector2 o = g->contentOffset();
                    if (o.x != 0 || o.y != 0) {
                        // Only the children move, as ctx is already fixed for this object. The
                        // offset is turned from local units into pixels: {0, -4} at scale 2 shifts
                        // them by -8.
                        Vector3 d = ctx.toScreen.MultiplyVector({o.x, o.y, 0});
                        shift += Vector2(d.x, d.y);
                    }
                }
        }
    }
    // Reached even without a graphic or RectTransform here, so plain container objects still pass
    // their state on.
    for (GameObject* child : go->childObjects()) BuildTree(child, st, shift, out, scratch);
}
}  // namespace

// Defined here because UIRenderer is only declared at the point of the class, and destroying the
// unique_ptr needs the full type.
UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem& UISystem::Get() { return Runtime::Get().Service<UISystem>(); }

void UISystem::Add(Canvas* c, int* serial) {
    if (std::find(_canvases.begin(), _canvases.end(), c) != _canvases.end()) return;
    // Zero means no serial yet. A canvas that is removed and added again keeps its number, and
    // with it its place among canvases of equal sorting order.
    if (*serial == 0) *serial = _nextSerial++;
    _canvases.push_back(c);
}

void UISystem::Remove(Canvas* c) { std::erase(_canvases, c); }

// Collects enabled groups from `go` upwards and stops at one that ignores its parents, since
// nothing above it can matter.
UIGroupState UISystem::GroupStateOf(const GameObject* go) {
    std::vector<const CanvasGroup*> groups;
    for (const GameObject* g = go; g; g = g->parentObject())
        if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
            groups.push_back(cg);
            if (cg->ignoreParentGroups()) break;
        }
    UIGroupState st;
    // Reversed to combine from the outermost group inwards, as BuildTree does.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) st = Combine(st, *it);
    return st;
}

void UISystem::BuildCanvas(Canvas* canvas, UIGeometry& out) {
    std::vector<Graphic*> scratch;
    BuildTree(canvas->gameObject(), UIGroupState{}, Vector2{}, out, scratch);
}

void UISystem::Build(UIGeometry& out) {
    out.Clear();
    for (Canvas* c : Canvas::activeCanvases()) {
        c->UpdateLayout();
        BuildCanvas(c, out);
    }
}

void UISystem::RenderFrame() {
    if (_canvases.empty()) return;
    // Layout runs with or without a context: game code and pointer events read the rectangles.
    auto canvases = Canvas::activeCanvases();
    // All canvases are laid out before any is built, and the same list serves both loops.
    for (Canvas* c : canvases) c->UpdateLayout();
    if (!Graphics::active()) return;
    _geometry.Clear();
    for (Canvas* c : canvases) BuildCanvas(c, _geometry);
    // Created on the first frame that has a context to draw in.
    if (!_renderer) _renderer = std::make_unique<UIRenderer>();
    _renderer->Draw(_geometry, Screen::width(), Screen::height());
}

}  // namespace engine::detail
