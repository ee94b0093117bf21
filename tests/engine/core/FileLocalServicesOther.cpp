// The other file of FileLocalServicesTest.cpp: its own types of the same names.
#include "engine/core/Runtime.h"

namespace {
struct LocalState {
    int value = 0;
};
}  // namespace

int& OtherFilesLocalState() { return engine::Runtime::Get().Service<LocalState>().value; }
