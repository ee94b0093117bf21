// Level text: the parser alone.
#include "game/board/level/Level.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    auto level = hayfield::ParseLevel(hffuzz::Text(data, size), "fuzz.level", errors);
    // Each cell inside the parsed width and depth is queried, so stored grass that disagrees with
    // the stated size is exercised too.
    if (level)
        for (int z = 0; z < level->depth; ++z)
            for (int x = 0; x < level->width; ++x) (void)level->HasGrass(x, z);
    return 0;
}
