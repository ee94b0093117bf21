#pragma once
// Component types shared by two test modules built with hidden symbols, so each module (and the
// test program) has its own copy of their RTTI: what type ids must see through.
#include "engine/core/GameObject.h"

#define HF_TYPEID_EXPORT __attribute__((visibility("default")))

namespace typeid_parts {

struct Part : engine::Component {
    int value = 7;
};
struct SubPart : Part {};
struct Other : engine::Component {};

// From the module that makes parts.
HF_TYPEID_EXPORT SubPart* AttachSubPart(engine::GameObject* go);
HF_TYPEID_EXPORT const void* PartIdInMaker();
// Attaches a component of a type local to the maker's source file, named "Local" like the test's own.
HF_TYPEID_EXPORT engine::Component* AttachMakersLocal(engine::GameObject* go);

// From the module that looks them up.
HF_TYPEID_EXPORT Part* FindPartInFinder(engine::GameObject* go);
HF_TYPEID_EXPORT const void* PartIdInFinder();

}  // namespace typeid_parts
