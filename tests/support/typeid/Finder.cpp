/*
 * Looks up Part, the base of the SubPart that Maker.cpp attaches.
 */
#include "tests/support/typeid/Parts.h"

namespace typeid_parts {

Part* FindPartInFinder(engine::GameObject* go) { return go->GetComponent<Part>(); }
const void* PartIdInFinder() { return &engine::TypeIdOf<Part>(); }

}  // namespace typeid_parts
