/*
 * Maps canvas units to screen pixels and lays out the RectTransforms below. Canvases register with
 * the UI system while enabled; ForceUpdateCanvases runs UpdateLayout on the active root ones in
 * sorting order, and a nested canvas passes the call up to its root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "detail/UISystem.h"

namespace engine {

// An enabled CanvasScaler takes precedence over the canvas's own factor.
float Canvas::scaleFactor() const {
    if (auto* s = GetComponent<CanvasScaler>(); s && s->enabled())
        return s->ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return _scaleFactor;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // The walk goes on to the top of the hierarchy, so the last canvas found is the outermost;
    // without one above, it is this canvas.
    Canvas* found = const_cast<Canvas*>(this);
    for (const GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        if (auto* c = g->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform* Canvas::rectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    // Adds the component when it is absent, so this const method can change the object.
    return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

void Canvas::Awake() { rectTransform(); }
void Canvas::OnEnable() { detail::UISystem::Get().Add(this, &_serial); }
void Canvas::OnDisable() {
    if (auto* ui = Runtime::Get().FindService<detail::UISystem>()) ui->Remove(this);
}

namespace {
void LayoutChildren(GameObject* go) {
    for (GameObject* child : go->childObjects()) {
        if (!child->activeSelf() || child->IsDestroying()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) {
            // Runs before ApplyLayout so that the same pass picks up its changes.
            if (auto* sa = child->GetComponent<SafeArea>(); sa && sa->enabled()) sa->Apply();
            rt->ApplyLayout();
        }
        // Parents are placed before their children, and the descent also passes through objects
        // without a RectTransform. A skipped child takes its whole subtree with it.
        LayoutChildren(child);
    }
}
}  // namespace

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) {
        rootCanvas()->UpdateLayout();
        return;
    }
    RectTransform* rt = rectTransform();
    Transform* t = transform();
    float s = scaleFactor();
    if (s <= 0) s = 1;
    // With a rect starting at (-960, -540) and a scale of 0.5, the transform goes to (480, 270).
    Rect r = rt->rect();
    // The canvas's bottom left sits on pixel (0, 0), so its world space is the screen's pixels.
    Vector3 pos(-r.x * s, -r.y * s, 0);
    // Under a parent the world position has to match, not the local one; each write is skipped
    // when the value is already right.
    if (t->parent()) {
        if (!(t->position() == pos)) t->SetPosition(pos);
    } else if (!(t->localPosition() == pos)) {
        t->SetLocalPosition(pos);
    }
    if (!(t->localScale() == Vector3(s, s, 1))) t->SetLocalScale({s, s, 1});
    if (!(t->localRotation() == Quaternion::identity())) t->SetLocalRotation(Quaternion::identity());
    rt->_written = t->localPosition();
    LayoutChildren(gameObject());
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : activeCanvases()) c->UpdateLayout();
}

std::vector<Canvas*> Canvas::activeCanvases() {
    std::vector<Canvas*> out;
    auto* ui = Runtime::Get().FindService<detail::UISystem>();
    if (!ui) return out;
    for (Canvas* c : ui->canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Equal sorting orders fall back to the registration serial, which keeps the order repeatable.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
        return a->_serial < b->_serial;
    });
    return out;
}

}  // namespace engine
