// A public audio header, then the module's private memory cursor by the spelling its own sources
// use. Compiled alone by the wall tests (tests/CMakeLists.txt): it builds with the module's
// private folder on the include path and must not build with only the public include folders.
#include "engine/audio/AudioClip.h"
#include "detail/MemoryFile.h"

int main() { return 0; }
