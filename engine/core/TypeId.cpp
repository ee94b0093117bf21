/*
 * Gives each component type one record per process, with a small dense index, and uses those
 * records to answer type tests and to invalidate cached lookups. InternType creates or finds the
 * record, and FillIsA stores the result of a type test in it. Caches can compare generation
 * numbers: one per watched type, bumped for a single component, and one for the scene as a whole.
 */
#include "engine/core/TypeId.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/FindObject.h"
#include "detail/TypeKey.h"

namespace engine {

namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<detail::TypeKey, std::unique_ptr<detail::TypeRecord>, detail::TypeKeyHash> byType;
    // Each module may have a type_info object of its own for one type: remembered per object, so
    // the name compare behind type_index runs once per module and type.
    std::unordered_map<const std::type_info*, detail::TypeRecord*> byInfo;
    uint32_t count = 0;
    std::vector<detail::TypeRecord*> watched;
    uint64_t sceneGeneration = 1;
};
// Never destroyed: modules' statics keep pointing at records until the process ends.
Registry& R() {
    static Registry* r = new Registry;
    return *r;
}
}  // namespace

detail::TypeRecord& detail::InternType(const std::type_info& type, bool (*isInstance)(const Component*)) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    auto& slot = r.byType[detail::TypeKey{&type}];
    if (!slot) {
        slot = std::make_unique<TypeRecord>();
        slot->index = r.count++;
        slot->type = &type;
    }
    // TypeOfObject may create the record first, without a test function; a later call that has one
    // fills it in.
    if (!slot->isInstance) slot->isInstance = isInstance;
    r.byInfo[&type] = slot.get();
    return *slot;
}

detail::TypeRecord& detail::TypeOfObject(const Component& c) {
    const std::type_info& type = typeid(c);
    {
        // The inner scope releases the lock before InternType, which takes the same non-recursive
        // mutex and would otherwise deadlock.
        Registry& r = R();
        std::lock_guard lock(r.mutex);
        if (auto it = r.byInfo.find(&type); it != r.byInfo.end()) return *it->second;
    }
    return InternType(type, nullptr);
}

bool detail::FillIsA(TypeRecord& concrete, const TypeRecord& target, const Component& sample) {
    const bool yes = target.isInstance && target.isInstance(&sample);
    // The table is indexed by the target's index: 0 means not tested yet, 1 yes and -1 no. A
    // target with index 5 needs six entries.
    if (concrete.isA.size() <= target.index) concrete.isA.resize(target.index + 1, 0);
    concrete.isA[target.index] = yes ? 1 : -1;
    return yes;
}

detail::TypeRecord& detail::WatchLookups(TypeRecord& record) {
    // The flag keeps a record from entering the list twice, which would bump its generation twice
    // per change.
    if (!record.watched) {
        record.watched = true;
        R().watched.push_back(&record);
    }
    return record;
}

uint64_t detail::SceneLookupGeneration() { return R().sceneGeneration; }

void BumpLookupGeneration(const Component& c) {
    // Bumps each watched type the component is an instance of, so a derived component also
    // invalidates lookups for its watched base types and leaves unrelated ones valid.
    detail::TypeRecord& own = c.typeRecord();
    for (detail::TypeRecord* w : R().watched)
        if (detail::IsA(own, *w, c)) ++w->lookupGeneration;
}

void BumpLookupGeneration() { ++R().sceneGeneration; }

}  // namespace engine
