// The other file of FileLocalServicesTest.cpp: its own types of the same names.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {
struct LocalState {
    int value = 0;
};
struct LocalPart : engine::Component {};
}  // namespace

int& OtherFilesLocalState() { return engine::Runtime::Get().Service<LocalState>().value; }
engine::Component* AddOtherFilesLocalPart(engine::GameObject* go) { return go->AddComponent<LocalPart>(); }
engine::Component* FindOtherFilesLocalPart(engine::GameObject* go) { return go->GetComponent<LocalPart>(); }
