// App configuration: the attribution key read from a configuration file.
#include "game/framework/GlobalWord.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hffuzz::Quiet();
    auto path = hffuzz::Scratch() / "AppConfig.json";
    hffuzz::WriteFile(path, data, size);
    (void)hayfield::GlobalWord::ReadAttributionKey(path.string());
    return 0;
}
