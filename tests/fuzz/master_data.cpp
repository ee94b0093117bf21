// Master-data tables: the same bytes read as each of the three tables.
#include "game/framework/MasterData.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = hffuzz::Text(data, size), error;
    (void)hayfield::ParseParameterMasterData(text, "fuzz.json", error);
    (void)hayfield::ParseStageNormalMasterData(text, "fuzz.json", error);
    (void)hayfield::ParseStageNormalOrderMasterData(text, "fuzz.json", error);
    return 0;
}
