// The same private header spelled from the repository root, as code did before each module had a
// private part: no include path reaches it that way.
#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/MemoryFile.h"

int main() { return 0; }
