/*
 * Writes JSON scenes and templates into a scratch asset folder, loads them through SceneManager
 * and checks the objects that result or the errors logged. The test components and the Mode enum
 * are registered beforehand, since scene files refer to types and enum values by name. SerMover
 * serves as a probe: awakeCount tells whether Awake ran, and awakeSawTargetHp what it saw through
 * its reference. Together the tests fix an order: fields, references and overrides are settled
 * first, Awake follows, and a scene with errors leaves the current one in place.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/serialize/LayerNames.h"
#include "SerializeTestTypes.h"

using namespace engine;
using namespace sertest;

// SerMover is registered with SerBase as its base, which lets a scene set the inherited _speed
// among its fields.
HF_REGISTER_COMPONENT(SerTarget)
HF_REGISTER_COMPONENT(SerBase)
HF_REGISTER_COMPONENT(sertest::SerMover, SerBase)

namespace {

// These are the names a scene file may use for a Mode, and the error for an unknown one lists them
// in this order.
const bool g_modes = [] {
    RegisterEnum<Mode>({{"Slow", Mode::Slow}, {"Fast", Mode::Fast}, {"Reverse", Mode::Reverse}});
    return true;
}();

using SceneLoaderTest = ScratchTest;

// The three roots vary the spellings a scene may use: an id as text or number, a layer by name or
// index, and references as a bare id or as "id:Type". Plain sets no fields, so its component shows
// the defaults.
const char* FULL_SCENE = R"({"objects": [
  {"id": "t", "name": "Target", "layer": "Ignore Raycast", "tag": "Enemy",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
   "components": [{"type": "SerTarget", "fields": {"_hp": 7}}],
   "children": [{"id": "p", "name": "Point", "active": false, "transform": {"position": [0, 1, 0]}}]},
  {"id": 5, "name": "Mover", "layer": 8, "components": [{"type": "SerMover", "fields": {
     "_target": "t", "_point": "p:Transform", "_other": "p", "_targets": ["t", "t:SerTarget", null],
     "_dir": [0, 0, 1], "_rot": [0, 0, 0, 1], "_color": "#FF800080", "_mode": "Fast", "_label": "hi",
     "_flag": true, "_ints": [1, 2, 3], "_speed": 4.5, "_uv": [0.5, 1], "_tint": [1, 2, 3, 4]}}]},
  {"name": "Plain", "components": [{"type": "SerMover", "enabled": false}]}
]})";

TEST_F(SceneLoaderTest, LoadsEveryFieldKindAndRunsAwakeAfterAllFieldsAreSet) {
    assets.Write("Scenes/Full.json", FULL_SCENE);
    // The counter is static and outlives a scene, so it is cleared before the load.
    SerMover::awakeCount = 0;
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Full"));
    Scene* s = SceneManager::activeScene();
    // Point is a child of Target, which leaves three roots among the four objects.
    ASSERT_EQ(s->rootObjects().size(), 3u);
    GameObject* target = s->Find("Target");
    // Point is inactive, and Find must return it all the same.
    GameObject* point = s->Find("Point");
    auto* m = s->Find("Mover")->GetComponent<SerMover>();
    ASSERT_TRUE(target && point && m);

    EXPECT_EQ(target->layer(), 2);
    EXPECT_EQ(s->Find("Mover")->layer(), LayerNames::NameToLayer("Outline"));
    EXPECT_EQ(target->tag(), "Enemy");
    EXPECT_NEAR(target->transform()->localPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(target->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    // The file gives the scale as the single number 2; checking z shows that it spreads beyond the
    // first axis.
    EXPECT_NEAR(target->transform()->localScale().z, 2.0f, 1e-5f);
    EXPECT_FALSE(point->activeSelf());
    EXPECT_EQ(target->GetComponent<SerTarget>()->_hp, 7);

    // The field's type decides what a bare id means: for _target, "t" finds the SerTarget on that
    // object, while for _other "p" gives the object itself.
    EXPECT_EQ(m->_target.get(), target->GetComponent<SerTarget>());
    EXPECT_EQ(m->_point.get(), point->transform());
    EXPECT_EQ(m->_other.get(), point);
    ASSERT_EQ(m->_targets.size(), 3u);
    EXPECT_EQ(m->_targets[0].get(), m->_target.get());
    // The bare "t" and the explicit "t:SerTarget" must lead to the same component, and a null in
    // the list stays as an empty slot.
    EXPECT_EQ(m->_targets[1].get(), m->_target.get());
    EXPECT_FALSE(m->_targets[2]);
    // "#FF800080" is read as red, green, blue, alpha. 0x80 is 128, so green and alpha are both
    // 128/255.
    EXPECT_NEAR(m->_color.g, 128 / 255.0f, 1e-5f);
    EXPECT_NEAR(m->_color.a, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(m->_mode, Mode::Fast);
    EXPECT_EQ(m->_label, "hi");
    EXPECT_TRUE(m->_flag);
    EXPECT_EQ(m->_ints, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(m->_speed, 4.5f);  // inherited field
    EXPECT_FLOAT_EQ(m->_tint.w, 4.0f);
    EXPECT_EQ(m->awakeSawTargetHp, 7);  // Awake saw the resolved reference with its field set

    auto* plain = s->Find("Plain")->GetComponent<SerMover>();
    EXPECT_FLOAT_EQ(plain->_speed, 2.0f);  // the registered default, not the constructor's
    EXPECT_FALSE(plain->enabled());
    // Mover's and Plain's components both woke, so being disabled does not hold Awake back.
    EXPECT_EQ(SerMover::awakeCount, 2);
}

// Scenes read the same layer table as rays and the game: a layer the project's file adds is a
// layer a scene may name.
TEST_F(SceneLoaderTest, ALayerOnlyTheProjectFileNamesIsOneScenesMayUse) {
    // A layer's number is its position in the list, so Hay, the tenth entry, is layer 9. The
    // unnamed entries keep their places, or Outline would no longer be 8.
    assets.Write("ProjectSettings/Layers.json", R"({"layers": ["Default", "", "Ignore Raycast", "", "", "", "", "", "Outline", "Hay"]})");
    assets.Write("Scenes/Layered.json", R"({"objects": [{"name": "Bale", "layer": "Hay"}]})");
    // The layer file is in place before the restart, so the runtime that loads the scene starts
    // with it.
    Restart();
    Log::Capture log;
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Layered"));
    EXPECT_EQ(SceneManager::activeScene()->Find("Bale")->layer(), 9);
    EXPECT_EQ(LayerNames::NameToLayer("Hay"), 9);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

struct BadScene {
    const char* name;
    // An empty map leaves Scenes/Broken.json unwritten, which makes the missing file case.
    std::map<std::string, std::string> files;  // Scenes/Broken.json and any templates
    // The test compares these with the start of a message, so an entry may stop early, as the one
    // ending in "column " does.
    std::vector<std::string> expected;          // each must be one logged error line, exactly
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Two limits are probed apart. The 64 levels apply to the JSON text: the outer object is level 1,
// 12 characters precede the first bracket, and the 64th bracket, at column 76, opens level 65. The
// 24 levels apply to objects: 30 nested children make 2 + 30 * 2 = 62 JSON levels, which pass the
// first limit and fail the second. Numbers are split likewise: 1e400 does not fit a double and
// fails in parsing, while 1e39 and 1e300 parse but do not fit a float.
const BadScene BAD_SCENES[] = {
    {"objects nested 100,000 deep",
     {{"Scenes/Broken.json", "{\"objects\": " + Repeat("[", 100000) + Repeat("]", 100000) + "}"}},
     {"Scenes/Broken.json: -: -: line 1, column 76: nested deeper than 64 levels"}},
    {"children nested 100,000 deep",
     {{"Scenes/Broken.json", "{\"objects\": [" + Repeat("{\"children\": [", 100000) + Repeat("]}", 100000) + "]}"}},
     {"Scenes/Broken.json: -: -: line 1, column "}},
    {"children nested deeper than a scene may build",
     {{"Scenes/Broken.json", "{\"objects\": [" + Repeat("{\"name\": \"N\", \"children\": [", 30) + Repeat("]}", 30) + "]}"}},
     {"Scenes/Broken.json: N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N: children: objects nested deeper than 24 levels"}},
    {"a number beyond any double",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "A", "transform": {"scale": 1e400}}]})"}},
     {"Scenes/Broken.json: -: -: malformed JSON: number overflow parsing '1e400'"}},
    {"numbers beyond a float, a wrong-typed type and an enum value without a name",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "A", "transform": {"scale": 1e300, "position": [0, 1e39, 0]},
        "components": [{"type": 5}, {"type": "SerMover", "fields": {"_speed": -1e300, "_mode": 77}}]}]})"}},
     {"Scenes/Broken.json: A: transform.scale: number out of range: 1e+300",
      "Scenes/Broken.json: A: transform.position: number out of range: 1e+39",
      "Scenes/Broken.json: A: components[0]: expected {\"type\": \"Name\", \"fields\": {...}}, got {\"type\":5}",
      "Scenes/Broken.json: A: SerMover._speed: number out of range: -1e+300",
      "Scenes/Broken.json: A: SerMover._mode: no Mode has the value 77"}},
    {"malformed JSON", {{"Scenes/Broken.json", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}"}},
     {"Scenes/Broken.json: -: -: line 2, column 16: malformed JSON: syntax error while parsing object key - unexpected ','"}},
    {"unknown component",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]}]})"}},
     {"Scenes/Broken.json: Root/Kid: Nope: unknown component type 'Nope'"}},
    {"unknown field",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "Root", "components": [{"type": "SerTarget", "fields": {"_nope": 1}}]}]})"}},
     {"Scenes/Broken.json: Root: SerTarget._nope: unknown field of SerTarget"}},
    {"unknown object key",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "Root", "colour": 1}]})"}},
     {"Scenes/Broken.json: Root: colour: unknown field"}},
    {"wrong type",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "Root", "components": [{"type": "SerTarget", "fields": {"_hp": "many"}}]}]})"}},
     {"Scenes/Broken.json: Root: SerTarget._hp: expected an integer, got \"many\""}},
    {"bad enum and colour",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "R", "components": [{"type": "SerMover", "fields": {"_mode": "Sideways", "_color": "#12"}}]}]})"}},
     {"Scenes/Broken.json: R: SerMover._mode: unknown Mode value \"Sideways\" (one of: Slow, Fast, Reverse)",
      "Scenes/Broken.json: R: SerMover._color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12\""}},
    {"dangling reference",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "M", "components": [{"type": "SerMover", "fields": {"_target": "ghost"}}]}]})"}},
     {"Scenes/Broken.json: M: SerMover._target: dangling reference 'ghost': no object with id 'ghost'"}},
    {"reference to an object without the type",
     {{"Scenes/Broken.json", R"({"objects": [{"id": "b", "name": "B"},
        {"name": "M", "components": [{"type": "SerMover", "fields": {"_targets": ["b"]}}]}]})"}},
     {"Scenes/Broken.json: M: SerMover._targets[0]: wrong-typed reference 'b': object 'B' has no SerTarget"}},
    {"reference naming another type",
     {{"Scenes/Broken.json", R"({"objects": [{"id": "b", "name": "B", "components": [{"type": "SerMover"}]},
        {"name": "M", "components": [{"type": "SerMover", "fields": {"_target": "b:SerMover", "_other": "b:SerMover"}}]}]})"}},
     {"Scenes/Broken.json: M: SerMover._target: wrong-typed reference 'b:SerMover': a SerMover is not a SerTarget",
      "Scenes/Broken.json: M: SerMover._other: wrong-typed reference 'b:SerMover': the field takes a GameObject, not a SerMover"}},
    {"template that includes itself",
     {{"Scenes/Broken.json", R"({"objects": [{"template": "Prefabs/LoopA"}]})"},
      {"Prefabs/LoopA.json", R"({"name": "LoopA", "children": [{"name": "Inner", "template": "Prefabs/LoopB"}]})"},
      {"Prefabs/LoopB.json", R"({"name": "LoopB", "children": [{"name": "Back", "template": "Prefabs/LoopA"}]})"}},
     {"Prefabs/LoopB.json: LoopB/Back: template: template cycle: Prefabs/LoopA -> Prefabs/LoopB -> Prefabs/LoopA",
      "Prefabs/LoopA.json: LoopA/Inner: template: template 'Prefabs/LoopB' could not be loaded",
      "Scenes/Broken.json: GameObject: template: template 'Prefabs/LoopA' could not be loaded"}},
    {"every problem listed",
     {{"Scenes/Broken.json", R"({"objects": [{"name": "A", "layer": "Nowhere", "components": [{"type": "SerTarget", "fields": {"_hp": 1.5}}]},
        {"name": "A", "id": 1}, {"name": "B", "id": 1, "transform": {"position": [1, 2]}}]})"}},
     {"Scenes/Broken.json: A: layer: unknown layer \"Nowhere\" (a layer name or a number 0-31)",
      "Scenes/Broken.json: A: SerTarget._hp: expected an integer, got 1.5",
      "Scenes/Broken.json: B: id: duplicate id '1'",
      "Scenes/Broken.json: B: transform.position: expected [x, y, z], got [1,2]"}},
    {"missing file", {}, {"Scenes/Broken.json: -: -: no such file"}},
};

// Runs the table with a new asset folder and runtime for each case, so the files of one case
// cannot serve the next.
TEST_F(SceneLoaderTest, BadScenesAreRefusedWithEveryProblemAndTheCurrentSceneStays) {
    for (const BadScene& c : BAD_SCENES) {
        SCOPED_TRACE(c.name);
        ScratchAssets caseAssets;
        for (auto& [rel, text] : c.files) caseAssets.Write(rel, text);
        // The previous runtime is ended before its successor is built on the new folder.
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.assetRoot = caseAssets.root();
        runtime = std::make_unique<Runtime>(o);
        // Keeper marks the scene that was current before the load; finding it afterwards shows
        // that the refused scene did not replace it.
        GameObject::Create("Keeper");
        SerMover::awakeCount = 0;

        // Capturing starts once the runtime is up, so its start-up lines do not enter the error
        // count.
        Log::Capture log;
        EXPECT_FALSE(SceneManager::LoadSceneImmediate("Broken"));
        EXPECT_NE(SceneManager::activeScene()->Find("Keeper"), nullptr);
        EXPECT_EQ(SerMover::awakeCount, 0);  // nothing of a refused scene ran
        std::string all;
        for (auto& e : log.entries()) {
            all += e.message + "\n";
            // The deepest cases are hundreds of thousands of characters long, so a message that
            // quoted its input whole would fail here.
            EXPECT_LT(e.message.size(), 400u) << "a message should quote, not dump, what it refuses";
        }
        for (const std::string& want : c.expected) {
            // The order of the errors is not checked, since a match anywhere in the log will do.
            // The count below rules out extras: the template cycle expects three lines, one for
            // each file it unwinds through, so it must log four errors with the refusal.
            bool found = false;
            for (auto& e : log.entries())
                if (e.level == LogLevel::Error && e.message.rfind(want, 0) == 0) found = true;
            EXPECT_TRUE(found) << "missing: " << want << "\nlogged:\n" << all;
        }
        // Each expected problem is its own line; nothing beyond them and the refusal line.
        EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(c.expected.size()) + 1) << all;
        // The runtime must go before caseAssets, the folder it was given, is destroyed at the end
        // of the loop body.
        runtime.reset();
    }
}

TEST_F(SceneLoaderTest, TemplateInstancesTakePerInstanceOverridesAndKeepReferencesInside) {
    // The reference "blade" is an id inside the template, and both instances must resolve it to
    // their own Blade, not to the template's or to each other's.
    assets.Write("Prefabs/Mover.json", R"({"id": "root", "name": "Mover", "transform": {"position": [0, 0, 1]},
        "components": [{"type": "SerMover", "fields": {"_target": "blade", "_speed": 3}}],
        "children": [{"id": "blade", "name": "Blade", "components": [{"type": "SerTarget", "fields": {"_hp": 1}}],
                      "children": [{"name": "Tip", "components": [{"type": "SerTarget"}]}]}]})");
    // Overrides can find an object by its template id ("blade") or by its path below the root
    // ("Blade/Tip"), and can set an object key such as active beside component fields.
    assets.Write("Scenes/Level.json", R"({"objects": [
        {"id": "m1", "template": "Prefabs/Mover", "name": "First", "transform": {"position": [5, 0, 0]},
         "overrides": {"blade": {"SerTarget": {"_hp": 9}}, "": {"SerMover": {"_speed": 7}},
                       "Blade/Tip": {"SerTarget": {"_hp": 4}, "active": false}}},
        {"id": "m2", "template": "Prefabs/Mover"},
        {"name": "Watcher", "components": [{"type": "SerMover", "fields": {"_target": "m2/blade", "_other": "m1"}}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Level"));
    Scene* s = SceneManager::activeScene();
    GameObject* first = s->Find("First");
    // The second instance gives no name of its own, so it is found under the template's.
    GameObject* second = s->Find("Mover");
    ASSERT_TRUE(first && second);
    auto* m1 = first->GetComponent<SerMover>();
    auto* m2 = second->GetComponent<SerMover>();

    // 7 is the override on the first instance's root; the second instance has none and keeps the
    // template's 3.
    EXPECT_FLOAT_EQ(m1->_speed, 7.0f);
    EXPECT_FLOAT_EQ(m2->_speed, 3.0f);
    EXPECT_EQ(m1->_target.get(), first->transform()->Find("Blade")->gameObject()->GetComponent<SerTarget>());
    EXPECT_EQ(m2->_target.get(), second->transform()->Find("Blade")->gameObject()->GetComponent<SerTarget>());
    EXPECT_EQ(m1->_target->_hp, 9);
    // The override of 9 went to the first instance alone.
    EXPECT_EQ(m2->_target->_hp, 1);
    EXPECT_EQ(m1->awakeSawTargetHp, 9);  // overrides are in place before Awake
    GameObject* tip = first->transform()->Find("Blade/Tip")->gameObject();
    EXPECT_EQ(tip->GetComponent<SerTarget>()->_hp, 4);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_NEAR(first->transform()->position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(second->transform()->position().z, 1.0f, 1e-5f);  // the template's own pose

    auto* watcher = s->Find("Watcher")->GetComponent<SerMover>();
    // "m2/blade" goes from an instance's id to an id inside its template, while "m1" alone names
    // the instance's root.
    EXPECT_EQ(watcher->_target.get(), m2->_target.get());
    EXPECT_EQ(watcher->_other.get(), first);

    // The stored template is untouched by the overrides and never ran.
    auto prefab = Resources::Load<Prefab>("Prefabs/Mover");
    ASSERT_TRUE(prefab);
    // The template still has its own 1, although the first instance was given 9, so overrides are
    // applied to the copy.
    EXPECT_EQ(prefab->FindById("blade")->GetComponent<SerTarget>()->_hp, 1);
    EXPECT_EQ(prefab->root()->GetComponent<SerMover>()->awakeSawTargetHp, -2);
}

TEST_F(SceneLoaderTest, OverrideProblemsAreListed) {
    assets.Write("Prefabs/Box.json", R"({"name": "Box", "components": [{"type": "SerTarget"}]})");
    assets.Write("Scenes/Broken.json", R"({"objects": [{"template": "Prefabs/Box", "name": "B",
        "overrides": {"Lid": {"SerTarget": {"_hp": 1}}, "": {"SerMover": {"_speed": 1}, "SerTarget": {"_hp": true}}}}]})");
    Log::Capture log;
    // A bad override refuses the scene just as a bad field does, and the loader goes on to report
    // the other problems instead of stopping at the first.
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Broken"));
    EXPECT_TRUE(log.Contains("Scenes/Broken.json: B: overrides.Lid: template 'Prefabs/Box' has no object with id or path 'Lid'"));
    EXPECT_TRUE(log.Contains("Scenes/Broken.json: B: overrides..SerMover: the object has no SerMover to override"));
    // A JSON true is not taken as the integer 1.
    EXPECT_TRUE(log.Contains("Scenes/Broken.json: B: overrides..SerTarget._hp: expected an integer, got true"));
}

TEST_F(SceneLoaderTest, TemplateFieldsLoadTemplatesByPath) {
    assets.Write("Prefabs/Hay.json", R"({"name": "Hay", "components": [{"type": "SerTarget", "fields": {"_hp": 2}}]})");
    assets.Write("Scenes/S.json", R"({"objects": [{"name": "Stack", "components": [{"type": "SerMover", "fields": {"_template": "Prefabs/Hay"}}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("S"));
    auto* m = SceneManager::activeScene()->Find("Stack")->GetComponent<SerMover>();
    // The path in the scene file has become a loaded template, ready to be copied.
    ASSERT_TRUE(m->_template);
    // The second argument becomes the copy's parent. The copy carries the template's _hp of 2 and
    // must come out active in its new place.
    GameObject* bale = Object::Instantiate(m->_template, m->transform());
    ASSERT_NE(bale, nullptr);
    EXPECT_EQ(bale->GetComponent<SerTarget>()->_hp, 2);
    EXPECT_EQ(bale->parentObject(), m->gameObject());
    EXPECT_TRUE(bale->activeInHierarchy());
}

}  // namespace
