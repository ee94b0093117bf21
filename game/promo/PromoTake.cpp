/*
 * Feeds a recorded take to the engine as scripted input. Start reads the file, parses the records,
 * converts them to an input script and installs it, or logs one warning and leaves input alone.
 */
#include "PromoTake.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/InputScript.h"
#include "game/input/RecordingDocument.h"

namespace hayfield {

void PromoTake::Reflect(engine::TypeBuilder<PromoTake>& b) { b.Field("_take", &PromoTake::_take); }

void PromoTake::Start() {
    if (_take.empty() || !engine::Runtime::Get().options().headless || engine::InputScript::installed()) return;
    std::string path = engine::Resources::assetRoot() + "/" + _take, text, error;
    std::optional<engine::InputScript> script;
    // Each stage runs only if the one before succeeded, and all share one error string, so the
    // warning carries the fault of the stage that stopped the chain.
    if (recording::ReadFile(path, text, error))
        if (auto records = recording::Parse(text, _take, error))
            script = engine::InputScript::Parse(recording::ToInputScript(*records), _take, error);
    if (!script) {
        engine::Log::Warning(fmt::format("PromoTake: the take cannot be played: {}", error));
        return;
    }
    script->Install();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::PromoTake)
