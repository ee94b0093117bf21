/*
 * Hands out instance ids, keeps each object's life flag, and passes Destroy and DontDestroyOnLoad
 * requests on to the runtime and the scene manager.
 */
#include "engine/core/Object.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "detail/RuntimeInternals.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

int Object::NextInstanceId() { return g_nextInstanceId; }
void Object::SkipInstanceIds(int count) { g_nextInstanceId += count; }

Object::Object() : _instanceId(g_nextInstanceId++), _life(std::make_shared<detail::Life>()) {}

// The flag sits in shared memory of its own, so a holder of life() can still read it after this
// object is freed.
Object::~Object() { _life->alive = false; }

void ThrowNullReference(const std::type_info& type) {
    throw NullReferenceException(fmt::format("reference to a destroyed or missing {}", type.name()));
}

void Object::Destroy(Object* obj) {
    if (!obj || obj->_destroying) return;
    if (dynamic_cast<Transform*>(obj)) return;  // a transform goes with its object
    detail::RuntimeInternals::MarkForDestroy(Runtime::Get(), obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go) return;
    // The whole tree moves, not just the object passed in; one already in the target scene is left
    // alone.
    Transform* root = go->transform()->root();
    Scene* target = SceneManager::dontDestroyOnLoadScene();
    GameObject* rootGo = root->gameObject();
    if (rootGo->scene() == target) return;
    SceneManager::MoveGameObjectToScene(rootGo, target);
}

}  // namespace engine
