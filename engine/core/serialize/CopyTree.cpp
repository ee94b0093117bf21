/*
 * Deep-copies an object tree in two passes. CopyNode recreates objects, poses and components from
 * the top down, recording each original and its copy in the map. CopyTree then settles the root's
 * active state and pose and walks the copied components to redirect their references through that
 * map. The second pass has to wait for the whole tree, since a field may refer to an object copied
 * later.
 */
#include "serialize/CopyTree.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

namespace detail {

namespace {

// The dynamic type of a component (a named reference keeps typeid from reading as a side effect).
std::type_index TypeIndexOf(const Component& c) { return typeid(c); }

GameObject* CopyNode(const GameObject* from, Scene* scene, Transform* parent, CopyMap& map,
                     std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* to = GameObject::Create(from->name(), scene);
    to->SetLayer(from->layer());
    to->SetTag(from->tag());
    to->SetActive(from->activeSelf());
    Transform* ft = from->transform();
    Transform* tt = to->transform();
    // Parenting comes before the local pose is written, so the values below are relative to the
    // new parent.
    if (parent) tt->SetParent(parent, false);
    tt->SetLocalPosition(ft->localPosition());
    tt->SetLocalRotation(ft->localRotation());
    tt->SetLocalScale(ft->localScale());
    // Objects and their transforms are both entered, since fields may refer to either.
    map[from] = to;
    map[ft] = tt;
    for (auto& c : from->components()) {
        // Create already supplied a transform, and components being destroyed are left behind.
        if (c.get() == ft || c->IsDestroying()) continue;
        const TypeInfo* info = TypeInfo::Of(c.get());
        std::unique_ptr<Component> copy = info ? info->Create() : nullptr;
        if (!copy) {
            Log::Error(fmt::format("Instantiate: '{}' has a component of unregistered type {}; the copy goes without it",
                                   from->name(), TypeLabel(TypeIndexOf(*c))));
            continue;
        }
        // References copied here still point at the originals until the remap pass.
        for (const FieldInfo* f : info->AllFields()) f->copy(c.get(), copy.get());
        copy->SetEnabled(c->enabled());
        Component* raw = to->Attach(std::move(copy));
        map[c.get()] = raw;
        comps.emplace_back(c.get(), raw);
    }
    for (GameObject* child : from->childObjects())
        if (!child->IsDestroying()) CopyNode(child, scene, tt, map, comps);
    return to;
}

}  // namespace

GameObject* CopyTree(const GameObject* original, Scene* scene, Transform* parent, bool keepLocal, bool rootActive,
                     CopyMap& map) {
    if (!original) return nullptr;
    GameObject::Batch batch;  // Awake once every copied field and reference is in place
    std::vector<std::pair<const Component*, Component*>> comps;
    GameObject* root = CopyNode(original, scene, parent, map, comps);
    // Replaces the active state CopyNode took from the original; a template root, for example, is
    // stored inactive.
    root->SetActive(rootActive);
    // Keeping the local pose has meaning only under a parent, so a copy without one takes the
    // original's world pose.
    if (!parent || !keepLocal) {
        Transform* ot = original->transform();
        root->transform()->SetPositionAndRotation(ot->position(), ot->rotation());
    }
    for (auto& [from, to] : comps) {
        // comps holds only copies created from type information, so it is used here without a null
        // test.
        const TypeInfo* info = TypeInfo::Of(to);
        for (const FieldInfo* f : info->AllFields()) f->remap(to, map);
    }
    return root;
}

}  // namespace detail

}  // namespace engine
