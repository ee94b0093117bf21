#pragma once
// TemplatePool: copies of object templates kept for reuse, so a board that makes many of one
// thing (hay bales) makes each copy once. Take hands out a copy under a parent, as
// ObjectTemplate::Instantiate would; a copy comes back to the pool just before the scene it was
// lent into is torn down (its owner goes with the scene), set back to the template's local
// poses. A copy destroyed by its owner is simply gone. A runtime service:
// engine::Runtime::Get().Service<TemplatePool>().
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace hayfield {

class ObjectTemplate;

class TemplatePool {
public:
    TemplatePool();
    ~TemplatePool();
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    // A copy of `tmpl` under `parent` (a root of the active scene when null), awake and with the
    // template's local values; nullptr for an unknown template.
    engine::GameObject* Take(const ObjectTemplate& tmpl, engine::Transform* parent);
    // Lent copies in `scene` that are still alive come back (the pool calls it when a scene unloads).
    void ReturnFrom(engine::Scene& scene);

    int freeCount(const std::string& templateName) const;
    // The most children a parent has had while taking copies of that template: room to reserve.
    int peakChildren(const std::string& templateName) const;
    int lentCount() const { return static_cast<int>(_lent.size()); }

private:
    struct Pose {
        engine::Transform* transform;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 scale;
        bool active;
    };
    struct Copy {
        engine::Ref<engine::GameObject> root;
        std::vector<Pose> poses;  // every object of the copy, root first
        int ids = 0;              // object ids a fresh copy takes
        const std::string* name = nullptr;
    };
    void Park(Copy* copy);

    std::unique_ptr<engine::Scene> _store;  // free copies, inactive, out of every lookup
    struct Kind {
        std::vector<Copy*> free;
        int peakChildren = 0;
    };
    std::map<std::string, Kind> _kinds;
    std::vector<Copy*> _lent;
    std::vector<std::unique_ptr<Copy>> _copies;
    int _unloadingListener = 0;
    int _loadedListener = 0;
};

}  // namespace hayfield
