// The board's templates (assets/Templates) load with the parts the game needs, each mover wears
// its colour, and a damaged template or palette is refused with its file, place and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Refusals.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/board/Goal.h"
#include "game/board/Mover.h"
#include "game/board/MoverFlash.h"
#include "game/board/ObjectTemplate.h"
#include "game/board/Piece.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/Road.h"
#include "game/board/Templates.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelBuilder.h"
#include "libs/grass/GrassMesh.h"
#include "libs/spline/SplineComputer.h"
#include "libs/vcam/VirtualCamera.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Color;
using engine::GameObject;

// Looks the component up on `go` itself when the path is empty, otherwise on the child at that
// path. A missing child and a missing component both give nullptr, so one ASSERT_NE covers both.
// `go` itself must not be null.
template <class T>
T* On(GameObject* go, const std::string& path = "") {
    engine::Transform* t = path.empty() ? go->transform() : go->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
// Finds the component type by its registered name at run time, so a part can be checked without
// including its header, as with GoalDetector and RoadGuide. An unknown type name counts as not
// present, just like a missing child.
bool Has(GameObject* go, const std::string& path, const char* type) {
    engine::Transform* t = path.empty() ? go->transform() : go->transform()->Find(path);
    const engine::TypeInfo* info = engine::TypeInfo::Find(type);
    if (!t || !info) return false;
    for (auto& c : t->gameObject()->components())
        if (info->isInstance(c.get())) return true;
    return false;
}
// Reads the material without checking the lookup, so the part must exist and carry a MeshRenderer.
Color BodyColor(GameObject* mover, const char* part = "Model/Body") { return On<engine::MeshRenderer>(mover, part)->sharedMaterial()->color(); }
// Adds up the differences of the three channels and leaves alpha out. One step of an 8-bit channel
// is 1/255, about 0.004, so two steps in total (0.0078) still pass and three (0.0118) do not.
bool Near(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.01f; }

// Adds nothing to the runtime fixture. It only gives these tests a suite name of their own.
class TemplatesTest : public hftest::RuntimeTest {};

// Each row pairs a template name with a check of the object made from it. The sizes of the two
// lists must agree and each row's name must be found, so a template added without a row here fails
// the test too.
TEST_F(TemplatesTest, EveryTemplateLoadsWithThePartsTheGameNeeds) {
    struct Case {
        const char* name;
        // The checks return void because ASSERT_ macros return from the function they stand in. A
        // failed ASSERT in a check therefore ends that check only, and the loop goes on with the
        // next template.
        std::function<void(GameObject*)> check;
    } cases[] = {
        {"Mover", [](GameObject* m) {
             // Asserted first, because the next line calls through this pointer.
             ASSERT_NE(On<hayfield::Mover>(m), nullptr);
             EXPECT_TRUE(On<hayfield::Mover>(m)->MissingParts().empty());
             EXPECT_TRUE(On<engine::Rigidbody>(m)->isKinematic());
             EXPECT_NE(On<hayfield::MoverFlash>(m), nullptr);
             EXPECT_TRUE(Has(m, "GoalDetector", "GoalDetector") && Has(m, "PieceDetector", "PieceDetector"));
             ASSERT_NE(On<engine::SpriteRenderer>(m, "Sign"), nullptr);
             EXPECT_TRUE(On<engine::SpriteRenderer>(m, "Sign")->sprite());
             EXPECT_EQ(On<engine::MeshFilter>(m, "Model/FacingArrow")->mesh()->name, "Arrow");
             // The child has to be present but switched off on a fresh mover. The next line still
             // finds its Animator, since the lookup goes by path and does not ask whether the
             // object is active.
             EXPECT_FALSE(m->transform()->Find("MoveItBoy")->gameObject()->activeSelf());
             EXPECT_NE(On<engine::Animator>(m, "MoveItBoy"), nullptr);
         }},
        {"HayBale", [](GameObject* h) { EXPECT_EQ(h->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 3u); }},
        {"GrassPiece", [](GameObject* p) {
             ASSERT_NE(On<hayfield::Piece>(p), nullptr);
             EXPECT_TRUE(On<hayfield::Piece>(p)->MissingParts().empty());
             EXPECT_TRUE(On<engine::SpriteRenderer>(p, "Grass")->sprite());
             EXPECT_TRUE(On<engine::BoxCollider>(p)->isTrigger());
         }},
        {"Goal", [](GameObject* g) {
             EXPECT_NE(On<hayfield::Goal>(g), nullptr);
             EXPECT_TRUE(On<engine::BoxCollider>(g)->isTrigger());
         }},
        {"Barn", [](GameObject* g) {
             EXPECT_NE(On<hayfield::Goal>(g), nullptr);
             EXPECT_NE(On<engine::MeshRenderer>(g, "Barn"), nullptr);
         }},
        {"Road", [](GameObject* r) {
             EXPECT_NE(On<spline::SplineComputer>(r), nullptr);
             EXPECT_NE(On<hayfield::Road>(r), nullptr);
             EXPECT_TRUE(Has(r, "RoadGuide", "RoadGuide"));
             // The road carries a goal of its own as a child, so a Goal component is looked for
             // there and not on the root.
             EXPECT_NE(On<hayfield::Goal>(r, "Goal"), nullptr);
             EXPECT_NE(On<engine::MeshFilter>(r, "Surface"), nullptr);
         }},
        {"MoveItCamera", [](GameObject* c) {
             EXPECT_NE(On<vcam::VirtualCamera>(c), nullptr);
             EXPECT_FALSE(c->activeSelf());
         }},
        {"BoardCamera", [](GameObject* c) { EXPECT_NE(On<vcam::VirtualCamera>(c), nullptr); }},
        {"Ground", [](GameObject* g) {
             EXPECT_NE(On<engine::BoxCollider>(g, "Meadow"), nullptr);
             // The soil is drawn but must not cast a shadow.
             EXPECT_EQ(On<engine::MeshRenderer>(g, "Soil")->shadowCastingMode(), engine::ShadowCastingMode::Off);
         }},
        {"Stubble", [](GameObject* s) { EXPECT_NE(On<grass::GrassMesh>(s), nullptr); }},
        {"Hedge", [](GameObject* h) { EXPECT_NE(On<engine::MeshRenderer>(h), nullptr); }},
        {"HedgeAlt", [](GameObject* h) { EXPECT_NE(On<engine::MeshRenderer>(h), nullptr); }},
        {"ExitLane", [](GameObject* l) { EXPECT_NE(On<engine::MeshRenderer>(l), nullptr); }},
    };
    std::vector<std::string> names = hayfield::ObjectTemplate::Names();
    EXPECT_EQ(names.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end());
        GameObject* go = hayfield::ObjectTemplate(c.name).Instantiate(nullptr);
        // An ASSERT, because the checks use the object without testing it. A null here ends the
        // whole test, not just this row.
        ASSERT_NE(go, nullptr);
        c.check(go);
    }
    // Asked once after all rows: loading the complete set must leave no refusal behind, even where
    // an object was still made.
    EXPECT_FALSE(engine::Refusals::Any());
}

// The index picks the palette entry and wraps round, so index 12 must look like index 0. For the
// hood, a quarter of the way from 0x3FA7F5 to white takes red from 63 to 63 + 192 * 0.25 = 111 and
// green from 167 to 189, while blue goes from 245 to 247.5.
TEST_F(TemplatesTest, MoversWearThePaletteInTurn) {
    std::vector<std::string> errors;
    GameObject* first = hayfield::templates::NewMover(nullptr, 0, errors);
    GameObject* second = hayfield::templates::NewMover(nullptr, 1, errors);
    GameObject* again = hayfield::templates::NewMover(nullptr, 12, errors);  // round again after the last
    // The three calls share one error list, so the message shows the first problem met, whichever
    // mover it came from.
    ASSERT_TRUE(first && second && again) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(Near(BodyColor(first), Color::Hex(0xEF5B5B)));
    EXPECT_TRUE(Near(BodyColor(second), Color::Hex(0x3FA7F5)));
    // Compared exactly and not with Near, because both colours should come from the same palette
    // entry by the same path.
    EXPECT_EQ(BodyColor(again), BodyColor(first));
    EXPECT_EQ(BodyColor(second, "Model/Roof"), BodyColor(second));
    // The hood is a quarter of the way to white; the cab keeps its own colour.
    EXPECT_TRUE(Near(BodyColor(second, "Model/Hood"), Color::Lerp(Color::Hex(0x3FA7F5), Color::white(), 0.25f)));
    EXPECT_EQ(BodyColor(second, "Model/Cab"), BodyColor(first, "Model/Cab"));
    // The badge's centre shows the mover's colour.
    auto centre = [](GameObject* m) { return On<engine::SpriteRenderer>(m, "Sign")->sprite()->texture->GetPixel(32, 32); };
    // The two movers are alive together and must show different centres, so one badge texture
    // shared between them would fail one of these checks.
    EXPECT_TRUE(Near(centre(second), Color::Hex(0x3FA7F5)));
    EXPECT_TRUE(Near(centre(first), Color::Hex(0xEF5B5B)));
}

// A copy of the templates, shaders and palette with one file damaged.
class DamagedAssets {
public:
    // Copies the assets, then replaces the first occurrence of `from` in `file` with `to`. If the
    // text is not found, the copy stays whole and the failure is reported here. It is an EXPECT
    // because the fatal ASSERT_ macros return a value-less result and cannot be used in a
    // constructor.
    DamagedAssets(const std::string& file, const std::string& from, const std::string& to) {
        namespace fs = std::filesystem;
        // The process id keeps test processes running side by side apart. Within one process the
        // path is the same each time, so only one DamagedAssets may live at once, and anything
        // left from an earlier run is removed first.
        _root = fs::temp_directory_path() / ("hf-templates-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories(_root);
        const fs::path src = hftest::AssetRoot();
        for (const char* dir : {"Templates", "Shaders"}) fs::copy(src / dir, _root / dir, fs::copy_options::recursive);
        fs::create_directories(_root / "Data");
        // Of the Data folder only the palette is copied, so a test that needs other data files has
        // to add them here.
        fs::copy(src / "Data" / "MoverPaint.json", _root / "Data" / "MoverPaint.json");
        std::stringstream text;
        // The whole file is read into memory first, because opening it for writing below empties
        // it.
        text << std::ifstream(_root / file).rdbuf();
        std::string s = text.str();
        // Only the first match changes. When the same text stands in a file several times, the
        // place named in the expected reason has to be that of the first one.
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        // The temporary stream is closed at the end of this statement, so the damaged text is on
        // disk before a runtime reads it.
        std::ofstream(_root / file) << s;
    }
    // Deletes the whole copy, so a runtime that reads from it should be gone by then.
    ~DamagedAssets() { std::filesystem::remove_all(_root); }
    std::string root() const { return _root.string(); }

private:
    std::filesystem::path _root;
};

// Each row makes one edit, builds a level from the damaged copy and looks for the refusal. Turning
// "Arrow" into "Arow", for example, must name the file, the object path Mover/Model/FacingArrow,
// the field MeshFilter.mesh and the wrong name. The reason is matched as a part of the text, so
// rows that end in a colon check the file, place and field but leave the wording after them free.
TEST(TemplateRefusals, ADamagedTemplateOrPaletteIsRefusedWithItsFilePlaceAndReason) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* refused;  // the file noted as refused
        const char* reason;   // part of its first problem
    } cases[] = {
        {"Templates/Mover.json", R"("mesh": "Arrow")", R"("mesh": "Arow")", "Templates/Mover.json",
         R"(Templates/Mover.json: Mover/Model/FacingArrow: MeshFilter.mesh: no mesh named "Arow")"},
        {"Templates/Mover.json", R"("#6CC3F0")", R"("#6CC3F")", "Templates/Mover.json",
         "Templates/Mover.json: Mover/Model/Window: MeshRenderer.materials[0].color: "},
        {"Templates/Mover.json", R"("generator": "MoverBadge")", R"("generator": "Badge")", "Templates/Mover.json",
         R"(Mover/Sign: SpriteRenderer.sprite.generator: no texture generator named "Badge")"},
        {"Templates/Mover.json", R"("rateOverTime": 40)", R"("rateOverTime": 1e9)", "Templates/Mover.json",
         "Templates/Mover.json: Mover/SawBladeEffect: ParticleSystem.rateOverTime: expected a number from 0 to 100000"},
        {"Templates/HayBale.json", R"("shader": "Lit")", R"("shader": "../Lit")", "Templates/HayBale.json",
         R"(Templates/HayBale.json: HayBale/Bale: MeshRenderer.materials[0].shader: expected a shader name)"},
        {"Templates/Road.json", R"("_sampleRate": 12)", R"("_sampleRate": "many")", "Templates/Road.json",
         "Templates/Road.json: Road: SplineComputer._sampleRate: "},
        {"Templates/Ground.json", R"("name": "World",)", R"("name": "World", "colour": 1,)", "Templates/Ground.json",
         "Templates/Ground.json: World: colour: unknown field"},
        {"Data/MoverPaint.json", R"("whiten": 0.25)", R"("whiten": 2)", "Data/MoverPaint.json",
         "Data/MoverPaint.json: parts[1]: whiten: "},
        {"Data/MoverPaint.json", R"(["#EF5B5B")", R"(["red")", "Data/MoverPaint.json", "Data/MoverPaint.json: -: colors[0]: "},
    };
    // One small level serves all rows, so building it has to run into each of the damaged files,
    // from the mover and the road to the hay bale, the ground and the palette.
    const std::string text = "name: T\nmap:\n  ^ .\n  . .\nopen: N\nroad: 0 -1 -> 0 -2\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        // Declared before the runtime, which is pointed at this folder. Locals are destroyed in
        // reverse order, so the runtime goes first and the folder after it.
        DamagedAssets assets(c.file, c.from, c.to);
        engine::RuntimeOptions o = hftest::HeadlessOptions();
        o.assetRoot = assets.root();
        engine::Runtime rt(o);
        std::vector<std::string> errors;
        auto level = hayfield::ParseLevel(text, "t.level", errors);
        // The level text itself is sound, so it must parse. A failure further down then comes from
        // the assets and not from the level.
        ASSERT_TRUE(level);
        GameObject* go = GameObject::Create("Board");
        auto* board = go->AddComponent<hayfield::PuzzleBoard>();
        {
            GameObject::Batch batch;
            EXPECT_FALSE(hayfield::BuildLevel(*level, board, errors));
        }
        EXPECT_FALSE(errors.empty());
        // Without this flag the loop would pass when no refusal names the file at all.
        bool noted = false;
        // Refusals of other files are passed over, but each one noted for the damaged file must
        // contain the expected reason.
        for (const auto& r : engine::Refusals::All())
            if (r.file == c.refused) {
                noted = true;
                EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
            }
        EXPECT_TRUE(noted);
    }
}

}  // namespace
