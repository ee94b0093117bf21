// Cue sheets and the cue library's settings, from the same bytes.
#include "engine/core/serialize/JsonInput.h"
#include "libs/cuesheet/CueSheet.h"
#include "libs/cuesheet/LibrarySettings.h"
#include "FuzzSupport.h"

// The settings parser runs whether or not the bytes made a cue sheet, so one input can exercise
// both. Only text refused as JSON stops before either of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!engine::json_input::ParseText(hffuzz::Text(data, size), "fuzz.json", doc, error)) return 0;
    if (auto sheet = cuesheet::CueSheet::Parse(doc, "fuzz.json", error))
        for (const auto& cue : sheet->cues) (void)cue.IndexOf("hit");
    (void)cuesheet::LibrarySettings::Parse(doc, "fuzz.json", error);
    return 0;
}
