/*
 * Loads a palette and a list of paintable parts from JSON and colours a mover with them. Read
 * checks the file and builds the object for the resource system, and Load fetches it by path.
 * Apply then picks a colour by index and gives each part a new material or a generated sprite.
 */
#include "MoverPaint.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/FieldCodec.h"
#include "engine/core/serialize/JsonInput.h"
#include "engine/render/Generators.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SharedMaterials.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace hayfield {

namespace {

constexpr size_t MAX_ENTRIES = 256;

// Gathers every problem it meets instead of stopping at the first, then refuses the whole file if
// there is one. All problems are logged, but only the first is noted as the refusal.
std::shared_ptr<MoverPaint> Read(const std::string& fullPath, const std::string& path) {
    const std::string file = path + ".json";
    std::vector<std::string> problems;
    nlohmann::json doc;
    std::string error;
    auto paint = std::make_shared<MoverPaint>();
    if (!engine::json_input::ParseFile(fullPath, file, doc, error)) {
        problems.push_back(error);
    } else {
        engine::json_input::Fields top(doc, file, problems);
        if (top.Object({"colors", "parts"})) {
            if (const nlohmann::json* colors = top.Array("colors", MAX_ENTRIES, engine::json_input::Fields::Need::Required)) {
                engine::ReadContext ctx;
                ctx.file = file;
                ctx.errors = &problems;
                for (size_t i = 0; i < colors->size(); ++i) {
                    ctx.field = fmt::format("colors[{}]", i);
                    engine::Color c;
                    if (engine::FieldCodec<engine::Color>::Read((*colors)[i], c, ctx)) paint->colors.push_back(c);
                }
                if (colors->empty()) top.Fail("colors", "the palette needs at least one colour");
            }
            if (const nlohmann::json* parts = top.Array("parts", MAX_ENTRIES, engine::json_input::Fields::Need::Required)) {
                for (size_t i = 0; i < parts->size(); ++i) {
                    engine::json_input::Fields f((*parts)[i], top.Place(fmt::format("parts[{}]", i)), problems);
                    MoverPaint::Part part;
                    if (!f.Object({"path", "whiten", "generator"})) continue;
                    f.String("path", part.path, engine::json_input::Fields::Need::Required);
                    f.Number("whiten", part.whiten, 0, 1);
                    // The generator is optional, so an empty name passes. A name that is given
                    // must exist, which catches a misspelling here and not when a mover is
                    // painted.
                    if (f.String("generator", part.generator) && !part.generator.empty() &&
                        !engine::TextureGenerators::Exists(part.generator))
                        f.Fail("generator", fmt::format("no texture generator named \"{}\"", part.generator));
                    if (f.ok()) paint->parts.push_back(std::move(part));
                }
            }
        }
    }
    if (problems.empty()) return paint;
    for (auto& p : problems) engine::Log::Error(p);
    engine::Refusals::Note(file, problems.front());
    return nullptr;
}

// The constant exists for its initialiser, which registers the loader during static
// initialisation.
const bool g_registered = [] {
    engine::Resources::RegisterLoader<MoverPaint>({".json"}, Read, "mover paint");
    return true;
}();

}  // namespace

std::shared_ptr<const MoverPaint> MoverPaint::Load() { return engine::Resources::Load<MoverPaint>(PATH); }

// Indices past the palette wrap round: with 5 colours, 7 gives colour 2. A negative index counts
// as 0, because the cast to size_t would turn it into a huge number. An empty palette gives white.
engine::Color MoverPaint::ColorOf(int index) const {
    if (colors.empty()) return engine::Color::white();
    return colors[static_cast<size_t>(index < 0 ? 0 : index) % colors.size()];
}

// A part that cannot be painted adds an error and turns the result false, but the remaining parts
// are still painted.
bool MoverPaint::Apply(engine::GameObject* mover, int index, std::vector<std::string>& errors) const {
    const engine::Color color = ColorOf(index);
    bool ok = true;
    for (const Part& part : parts) {
        engine::Transform* t = mover->transform()->Find(part.path);
        auto* mesh = t ? t->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        auto* sprite = t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        // Keeps the part's shader and swaps the material instead of recolouring it, since others
        // may share it. Whiten blends towards white: a red of 0.2 with 0.5 becomes 0.6.
        if (mesh && mesh->sharedMaterial() && mesh->sharedMaterial()->shader()) {
            mesh->SetMaterial(engine::SharedMaterials::Get(mesh->sharedMaterial()->shader()->name(),
                                                           engine::Color::Lerp(color, engine::Color::white(), part.whiten)));
        } else if (sprite && !part.generator.empty()) {
            // Keeps the old sprite's pixels per unit, so a texture of the same size is drawn
            // equally large. Without a sprite, 100 is used.
            float ppu = sprite->sprite() ? sprite->sprite()->pixelsPerUnit : 100.0f;
            sprite->SetSprite(engine::Sprite::Create(engine::TextureGenerators::Create(part.generator, color), ppu));
        } else {
            errors.push_back(fmt::format("{}.json: {}: {}: the mover has no part there to paint", PATH, mover->name(), part.path));
            ok = false;
        }
    }
    return ok;
}

}  // namespace hayfield
