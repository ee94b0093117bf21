// Recording documents: parsed, written back, and fed to the game as an input script.
#include "engine/input/InputScript.h"
#include "game/input/RecordingDocument.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = hffuzz::Text(data, size), error;
    (void)hayfield::recording::LooksLikeDocument(text);
    auto records = hayfield::recording::Parse(text, "fuzz.json", error);
    if (!records) return 0;
    (void)hayfield::recording::Write(*records);
    auto rt = hffuzz::FreshRuntime();
    // Positions far off the screen pass the document's checks and are refused by the script's.
    if (auto script = engine::InputScript::Parse(hayfield::recording::ToInputScript(*records), "fuzz.json", error)) {
        script->Install();
        rt->StepFrames(3);
    }
    return 0;
}
