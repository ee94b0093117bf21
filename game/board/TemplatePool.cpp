/*
 * Keeps template copies alive between scenes for reuse. Take hands out a free copy, or
 * instantiates one and records the pose of its objects. When a scene unloads, ReturnFrom parks the
 * lent copies still in it in a private store scene, with their recorded poses restored. _copies
 * owns the records; _lent and the free lists only point at them, so a record must leave those
 * before it is erased.
 */
#include "game/board/TemplatePool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/board/ObjectTemplate.h"

namespace hayfield {

TemplatePool::TemplatePool() : _store(std::make_unique<engine::Scene>("TemplatePool")) {
    _unloadingListener = engine::SceneManager::AddUnloadingListener([this](engine::Scene& s) { ReturnFrom(s); });
    // A new scene gets room for every free copy, so taking them there allocates nothing.
    _loadedListener = engine::SceneManager::AddLoadedListener([this](engine::Scene& s) {
        int objects = 0;
        // A copy has one pose per object: two free copies of five objects reserve ten.
        for (auto& [name, kind] : _kinds)
            for (const Copy* c : kind.free) objects += static_cast<int>(c->poses.size());
        s.ReserveObjects(objects);
    });
}

// Both listeners capture this, so they must go before the pool does.
TemplatePool::~TemplatePool() {
    engine::SceneManager::RemoveUnloadingListener(_unloadingListener);
    engine::SceneManager::RemoveLoadedListener(_loadedListener);
}

engine::GameObject* TemplatePool::Take(const ObjectTemplate& tmpl, engine::Transform* parent) {
    auto kind = _kinds.find(tmpl.name());
    // Counts the child about to be added: a parent with four children records five. The path for
    // new copies counts after instantiating, so it needs no + 1.
    if (kind != _kinds.end() && parent) kind->second.peakChildren = std::max(kind->second.peakChildren, parent->childCount() + 1);
    if (kind != _kinds.end() && !kind->second.free.empty()) {
        Copy* copy = kind->second.free.back();
        kind->second.free.pop_back();
        engine::GameObject* go = copy->root.get();  // the store keeps it alive
        // Skips as many ids as building this copy took, so that later objects get the same ids
        // whether a copy was reused or new.
        engine::Object::SkipInstanceIds(copy->ids);
        if (parent)
            go->transform()->SetParent(parent, false);
        else
            engine::SceneManager::MoveGameObjectToScene(go, engine::SceneManager::activeScene());
        _lent.push_back(copy);
        // The front pose stands for the root, so Walk must visit the root first.
        go->SetActive(copy->poses.front().active);  // wakes it where it now is
        return go;
    }

    // Copies their owners destroyed are gone for good.
    std::erase_if(_lent, [](const Copy* c) { return !c->root; });
    // Must follow the _lent clean-up, which reads the records this line deletes.
    std::erase_if(_copies, [](const std::unique_ptr<Copy>& c) { return !c->root; });

    tmpl.Load();  // loaded (and cached) first: the ids counted are the copy's own
    const int firstId = engine::Object::NextInstanceId();
    engine::GameObject* go = tmpl.Instantiate(parent);
    if (!go) return nullptr;
    auto copy = std::make_unique<Copy>();
    copy->root = go;
    // If the next id went from 100 to 107 during Instantiate, the copy counts 7.
    copy->ids = engine::Object::NextInstanceId() - firstId;
    kind = _kinds.try_emplace(tmpl.name()).first;
    if (parent) kind->second.peakChildren = std::max(kind->second.peakChildren, parent->childCount());
    // Points at the map's own key, so the entry must stay in _kinds while the copy lives.
    copy->name = &kind->first;
    go->Walk([&](engine::GameObject* g) {
        engine::Transform* t = g->transform();
        copy->poses.push_back({t, t->localPosition(), t->localRotation(), t->localScale(), g->activeSelf()});
        return true;
    });
    _lent.push_back(copy.get());
    _copies.push_back(std::move(copy));
    return go;
}

void TemplatePool::Park(Copy* copy) {
    engine::GameObject* go = copy->root.get();
    go->SetActive(false);  // OnDisable while it is still in its place
    go->transform()->SetParent(nullptr, false);
    engine::SceneManager::MoveGameObjectToScene(go, _store.get());
    for (const Pose& p : copy->poses) {
        p.transform->SetLocalPosition(p.position);
        p.transform->SetLocalRotation(p.rotation);
        p.transform->SetLocalScale(p.scale);
        // The root is left out and stays inactive in the store until Take wakes it.
        if (p.transform != go->transform()) p.transform->gameObject()->SetActive(p.active);
    }
    _kinds[*copy->name].free.push_back(copy);
}

void TemplatePool::ReturnFrom(engine::Scene& scene) {
    std::erase_if(_lent, [&](Copy* copy) {
        engine::GameObject* go = copy->root.get();
        if (!go || go->IsDestroying()) return true;  // already going with its owner
        // Copies that now live in another scene stay lent.
        if (go->scene() != &scene) return false;
        Park(copy);
        return true;
    });
    std::erase_if(_copies, [](const std::unique_ptr<Copy>& c) { return !c->root || c->root->IsDestroying(); });
}

int TemplatePool::freeCount(const std::string& templateName) const {
    auto it = _kinds.find(templateName);
    return it == _kinds.end() ? 0 : static_cast<int>(it->second.free.size());
}

int TemplatePool::peakChildren(const std::string& templateName) const {
    auto it = _kinds.find(templateName);
    return it == _kinds.end() ? 0 : it->second.peakChildren;
}

}  // namespace hayfield
