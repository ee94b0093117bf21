/*
 * Turns presses and releases of button 0 into pointer-down, pointer-up and click calls on game
 * objects. Raycasters add themselves while enabled; Process asks them through RaycastAll what lies
 * under the pointer, and Deliver walks up from the front-most hit to the first object with a
 * handler. The pressed object and its event data are kept between calls, so that a release in a
 * later frame can be matched with its press. Process reads the state built by Input::BeginFrame
 * and has to run after it.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"

namespace engine {

void Raycaster::OnEnable() { EventSystem::current().AddRaycaster(this); }
// Looks the event system up without creating it, so a raycaster disabled during teardown does not
// bring up a new one.
void Raycaster::OnDisable() {
    if (auto* es = Runtime::Get().FindService<EventSystem>()) es->RemoveRaycaster(this);
}

EventSystem& EventSystem::current() { return Runtime::Get().Service<EventSystem>(); }
EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

void EventSystem::AddRaycaster(Raycaster* r) {
    if (std::find(_raycasters.begin(), _raycasters.end(), r) == _raycasters.end()) _raycasters.push_back(r);
}
void EventSystem::RemoveRaycaster(Raycaster* r) { std::erase(_raycasters, r); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    // Sorting a copy keeps registration order in the member, and the stable sort uses that order
    // to break ties between equal priorities.
    auto casters = _raycasters;
    std::stable_sort(casters.begin(), casters.end(),
                     [](Raycaster* a, Raycaster* b) { return a->priority() > b->priority(); });
    std::vector<RaycastResult> all;
    // Among raycasters of one priority (several canvases), the higher sorting order is in front.
    size_t groupStart = 0;
    // Sorts only the tail from groupStart on, so a high sorting order never lifts a hit above a
    // group of higher priority. Being stable, it keeps each raycaster's nearest-first order among
    // equal sorting orders.
    auto sortGroup = [&] {
        std::stable_sort(all.begin() + static_cast<std::ptrdiff_t>(groupStart), all.end(),
                         [](const RaycastResult& a, const RaycastResult& b) { return a.sortingOrder > b.sortingOrder; });
    };
    bool first = true;
    int groupPriority = 0;
    for (Raycaster* r : casters) {
        if (!r->isActiveAndEnabled()) continue;
        if (first || r->priority() != groupPriority) {
            // Closes the previous group before hits of the new priority are appended; on the first
            // pass the range is empty.
            sortGroup();
            groupStart = all.size();
            groupPriority = r->priority();
            first = false;
        }
        std::vector<RaycastResult> hits;
        r->Raycast(screenPosition, hits);
        all.insert(all.end(), hits.begin(), hits.end());
    }
    // The last group has no successor to trigger its sort.
    sortGroup();
    return all;
}

namespace {
template <class H>
H* FindHandler(GameObject* go, GameObject** owner) {
    for (GameObject* g = go; g; g = g->parentObject()) {
        for (auto& c : g->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                *owner = g;
                return h;
            }
        }
    }
    return nullptr;
}

// Calls the handler on every enabled component of the first object (hit or a parent) that has one.
template <class H, class F>
GameObject* Deliver(GameObject* go, F&& call) {
    GameObject* owner = nullptr;
    if (!FindHandler<H>(go, &owner)) return nullptr;
    // Handlers are collected before the first call, because a handler that adds or removes
    // components would upset a loop over the list.
    std::vector<H*> handlers;
    for (auto& c : owner->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
    for (H* h : handlers) Runtime::Guard("pointer event", [&] { call(h); });
    return owner;
}
}  // namespace

void EventSystem::Process() {
    // The press is handled before the release in the same call, so a tap that starts and ends
    // within one frame still gets down, up and click.
    if (Input::GetMouseButtonDown(0)) {
        const Vector2 pos = Input::buttonDownPosition(0);
        PointerEventData e;
        e.position = pos;
        e.pressPosition = pos;
        auto hits = RaycastAll(pos);
        _pressed.reset();
        if (!hits.empty()) {
            e.pointerCurrentRaycast = hits.front();
            GameObject* owner = Deliver<IPointerDownHandler>(hits.front().gameObject, [&](IPointerDownHandler* h) {
                h->OnPointerDown(e);
            });
            // A click goes to whatever would take it, even without a down handler.
            GameObject* clickOwner = nullptr;
            FindHandler<IPointerClickHandler>(hits.front().gameObject, &clickOwner);
            GameObject* target = owner ? owner : clickOwner;
            // Last choice is an object that only listens for the release. If there is none, target
            // stays null and the release is ignored.
            if (!target) {
                FindHandler<IPointerUpHandler>(hits.front().gameObject, &target);
            }
            _pressed = Ref<GameObject>(target);
            Trace::Event("PointerDown", {{"x", pos.x}, {"y", pos.y}, {"object", hits.front().gameObject->name()}});
        }
        // The target is known only after delivery, so down handlers still see a null pointerPress.
        e.pointerPress = _pressed.get();
        _pressData = e;
    }
    if (Input::GetMouseButtonUp(0)) {
        const Vector2 pos = Input::buttonUpPosition(0);
        GameObject* pressed = _pressed.get();
        _pressed.reset();
        if (!pressed) return;
        // Starting from the press data keeps pressPosition and the raycast hit of the press; only
        // the position and pointerPress are refreshed.
        PointerEventData e = _pressData;
        e.position = pos;
        e.pointerPress = pressed;
        Deliver<IPointerUpHandler>(pressed, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
        auto hits = RaycastAll(pos);
        // A click needs the release over the object that was pressed (or inside it).
        bool over = false;
        // Pressing a button and releasing over its child label counts, since the walk up from the
        // label reaches the button.
        for (auto& h : hits) {
            for (GameObject* g = h.gameObject; g; g = g->parentObject())
                if (g == pressed) over = true;
            break;  // only the front-most hit counts
        }
        if (over) Deliver<IPointerClickHandler>(pressed, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
    }
}

}  // namespace engine
