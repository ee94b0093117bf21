/*
 * Attaches components for others to find, and gives this module's id for Part.
 */
#include "tests/support/typeid/Parts.h"

namespace typeid_parts {

namespace {
// Unnamed namespace: a distinct type from any other file's Local.
struct Local : engine::Component {};
}  // namespace

SubPart* AttachSubPart(engine::GameObject* go) { return go->AddComponent<SubPart>(); }
const void* PartIdInMaker() { return &engine::TypeIdOf<Part>(); }
engine::Component* AttachMakersLocal(engine::GameObject* go) { return go->AddComponent<Local>(); }

}  // namespace typeid_parts
