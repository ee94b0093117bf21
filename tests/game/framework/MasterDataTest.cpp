/*
 * Follows master data from JSON text, through parsing and asset loading, to the values
 * ParameterService answers with. The service is first handed rows directly and the parsers are fed
 * bad text; then a fixture boots runtimes over a temporary asset folder, where a scene's
 * LocalMasterDataModel makes the hand-over itself. Rows travel as shared pointers to constant
 * vectors, so a table, the service and a test can hold the same ones. A refused table loads as
 * nothing, its error names the spot, and the service goes on answering zero.
 */
#include "game/framework/MasterData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/serialize/SceneLoader.h"
#include "game/framework/LocalMasterDataModel.h"
#include "game/framework/ParameterService.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;
using hayfield::ParameterDTO;
using hayfield::ParameterService;

// Wraps the rows in the shared, read-only form that Init takes, so a test can write them as a
// plain braced list.
ParameterService::Rows Rows(std::vector<ParameterDTO> rows) { return std::make_shared<const std::vector<ParameterDTO>>(std::move(rows)); }

using ParameterServiceTest = hftest::RuntimeTest;  // the service is the runtime's

TEST_F(ParameterServiceTest, AnswersZeroBeforeTheHandOverThenTheFirstExactMatch) {
    ParameterService& p = ParameterService::I();
    // A null row list is a valid argument: lookups then answer 0 or false instead of failing.
    p.Init(nullptr);
    p.Init();  // the no-argument form hands nothing over
    EXPECT_EQ(p.GetParam("Speed"), 0.0f);
    EXPECT_EQ(p.GetInt("Speed"), 0);
    EXPECT_FALSE(p.GetBool("Speed"));

    // GetInt cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. GetBool does not go through
    // GetInt: 0.5 is true although its integer is 0. Of the two "Twice" rows the earlier wins with
    // 7, and "speed" misses "Speed" because case counts.
    p.Init(Rows({{1, "Up", 2.9f}, {2, "Down", -2.9f}, {3, "Half", 0.5f}, {4, "Twice", 7}, {5, "Twice", 9}, {6, "Speed", 3},
                 {7, "Zero", 0}}));
    struct Case {
        const char* key;
        float param;
        int asInt;
        bool asBool;
    } cases[] = {
        {"Up", 2.9f, 2, true},       {"Down", -2.9f, -2, true}, {"Half", 0.5f, 0, true}, {"Twice", 7, 7, true},
        {"speed", 0, 0, false},      {"Speed", 3, 3, true},     {"Zero", 0, 0, false},   {"Missing", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FLOAT_EQ(p.GetParam(c.key), c.param);
        EXPECT_EQ(p.GetInt(c.key), c.asInt);
        EXPECT_EQ(p.GetBool(c.key), c.asBool);
    }
}

TEST(MasterDataParse, RefusesABadTableNamingFileRowAndField) {
    // Rows are numbered from 1 in the messages, so a fault in the second element is reported as
    // row 2.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"Values": [{"Id": 1, "Keyword": "A", "Number": 1}, {"Id": 2, "Keyword": 5, "Number": 1}]})",
         "Parameter.json: row 2: Keyword: expected a string, got 5"},
        {R"({"Values": [{"Id": 1.5, "Keyword": "A", "Number": 1}]})", "Parameter.json: row 1: Id: expected an integer, got 1.5"},
        {R"({"Values": [{"Id": 1, "Keyword": "A"}]})", "Parameter.json: row 1: Number: missing"},
        {R"({"Values": [{"Id": 1, "Keyword": "A", "Number": 1, "Numbr": 2}]})", "Parameter.json: row 1: Numbr: not a field of this table"},
        {R"({"Values": [{"Id": 3000000000, "Keyword": "A", "Number": 1}]})", "Parameter.json: row 1: Id: 3000000000 does not fit"},
        {R"({"Values": [{"Id": 1, "Keyword": "A", "Number": 1e300}]})", "Parameter.json: row 1: Number: 1e+300 does not fit a float"},
        {R"({"Values": [7]})", "Parameter.json: row 1: expected an object, got 7"},
        {R"({"Values": {}})", "Parameter.json: Values: expected a list of rows"},
        {R"({"Rows": []})", "Parameter.json: Values: missing"},
        {R"({"Values": [], "Extra": 1})", "Parameter.json: Extra: not a field"},
        {R"({"Values": [)", "Parameter.json: line 1, column 13: malformed JSON"},
        // Beyond a double, and an unsigned 64-bit number that would wrap to -1 as a signed one.
        {R"({"Values": [{"Id": 1, "Keyword": "A", "Number": 1e400}]})", "Parameter.json: malformed JSON: number overflow"},
        {R"({"Values": [{"Id": 18446744073709551615, "Keyword": "A", "Number": 1}]})",
         "Parameter.json: row 1: Id: 18446744073709551615 does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(hayfield::ParseParameterMasterData(c.text, "Parameter.json", error), nullptr);
        // Only a part of the message is compared, which leaves room for extra detail around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A table with other columns goes through the same kind of check: this row has every field but
    // IsRepeat, and the error must name that one.
    std::string error;
    auto order = hayfield::ParseStageNormalOrderMasterData(R"({"Values": [{"Id": 1, "OrderId": 2, "StageId": 3}]})", "Order.json", error);
    EXPECT_EQ(order, nullptr);
    EXPECT_NE(error.find("Order.json: row 1: IsRepeat: missing"), std::string::npos) << error;
}

// A runtime whose asset root is a temporary folder of tables, and a scene of one model.
class LocalMasterDataModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        root = fs::temp_directory_path() / ("hf-master-data-" + std::to_string(::getpid()));
        fs::create_directories(root / "Data");
        Write("Parameter", R"({"Values": [{"Id": 1, "Keyword": "Coins", "Number": 12.5}]})");
        Write("StageNormal", R"({"Values": [{"Id": 1, "StageId": 4}]})");
        Write("StageNormalOrder", R"({"Values": [{"Id": 1, "OrderId": 1, "StageId": 4, "IsRepeat": 0}]})");
        // Number holds text here, the wrong type that the refusal test relies on.
        Write("Broken", R"({"Values": [{"Id": 1, "Keyword": "Coins", "Number": "many"}]})");
    }
    void TearDown() override {
        // The runtime ends before its asset root is deleted, so nothing in it can still reach for
        // the files.
        runtime.reset();
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / "Data" / (name + ".json")) << text; }
    // A fresh runtime playing a scene whose model reads `paramTable`.
    void Boot(const std::string& paramTable) {
        // Ended explicitly, because the assignment below builds the new runtime before it releases
        // the old one, and the two would overlap.
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.assetRoot = root.string();
        runtime = std::make_unique<engine::Runtime>(o);
        // The JSON library reads a braced list as an object when each element is a pair starting
        // with a string, and as an array otherwise. One brace more or less therefore changes the
        // shape of the document.
        nlohmann::json doc = {{"objects",
                               {{{"name", "MasterData"},
                                 {"components",
                                  {{{"type", "LocalMasterDataModel"},
                                    {"fields",
                                     {{"_param", "Data/" + paramTable},
                                      {"_stageNormal", "Data/StageNormal"},
                                      {"_stageNormalOrder", "Data/StageNormalOrder"}}}}}}}}}};
        // The document is captured by value because the builder runs again when a test reloads the
        // scene, long after Boot has returned.
        engine::SceneManager::RegisterScene("Data", [doc](const std::string&, engine::Scene& scene) {
            std::vector<std::string> errors;
            bool ok = engine::SceneLoader::Build(doc, "Data", scene, nullptr, errors);
            // Turns each loader error into a test failure with its text; the load assertion alone
            // would only say that it failed.
            for (auto& e : errors) ADD_FAILURE() << e;
            return ok;
        });
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Data"));
        // Gives the new objects a frame to start up before a test looks at the service.
        runtime->StepFrames(1);
    }
    fs::path root;
    // Held by pointer so that a test can end the runtime at a chosen moment and look at what
    // survives.
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(LocalMasterDataModelTest, HandsTheRowsOverSharedSoTheyOutliveTheirRuntime) {
    Boot("Parameter");
    auto table = engine::Resources::Load<hayfield::ParameterMasterData>("Data/Parameter");
    ASSERT_NE(table, nullptr);
    // Compares the addresses of the row vectors, so equal contents in a copy would not pass.
    EXPECT_EQ(ParameterService::I().dtos().get(), table->Values.get());  // shared, not copied
    EXPECT_FLOAT_EQ(ParameterService::I().GetParam("Coins"), 12.5f);

    // A reload keeps the one model (and its rows); ending the runtime frees the table, not the rows.
    engine::SceneManager::LoadScene("Data");
    runtime->StepFrames(2);
    EXPECT_EQ(ParameterService::I().dtos().get(), table->Values.get());
    ParameterService::Rows rows = ParameterService::I().dtos();
    // The test's own hold on the table goes first, so it cannot be what keeps the rows alive once
    // the runtime has ended.
    table.reset();
    runtime.reset();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_FLOAT_EQ(rows->front().Number, 12.5f);
    // The service was the runtime's: the next one starts without rows.
    runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
    EXPECT_EQ(ParameterService::I().dtos(), nullptr);
}

TEST_F(LocalMasterDataModelTest, ARefusedTableIsNamedAndTheServiceAnswersZero) {
    // Booting the good table first shows that its 12.5 does not linger when the next table is
    // refused.
    Boot("Parameter");
    // Opened between the two boots, so the single error counted below belongs to the broken table.
    engine::Log::Capture log;
    Boot("Broken");
    EXPECT_TRUE(log.Contains("Data/Broken.json: row 1: Number: expected a number, got \"many\"")) << log.entries().size();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(ParameterService::I().GetParam("Coins"), 0.0f);
    EXPECT_EQ(ParameterService::I().dtos(), nullptr);
}

TEST_F(LocalMasterDataModelTest, TheShippedTablesLoad) {
    // The asset root is left as the headless options give it, so the loads read the shipped tables
    // and not the fixture's folder.
    auto o = hftest::HeadlessOptions();
    runtime = std::make_unique<engine::Runtime>(o);
    engine::Log::Capture log;
    auto param = engine::Resources::Load<hayfield::ParameterMasterData>("Data/MasterData/Parameter");
    auto stages = engine::Resources::Load<hayfield::StageNormalMasterData>("Data/MasterData/StageNormal");
    auto order = engine::Resources::Load<hayfield::StageNormalOrderMasterData>("Data/MasterData/StageNormalOrder");
    ASSERT_TRUE(param && stages && order);
    EXPECT_FALSE(param->Values->empty());
    // These counts are tied to the shipped data: adding or removing a stage means changing both
    // 20s.
    EXPECT_EQ(stages->Values->size(), 20u);
    EXPECT_EQ(order->Values->size(), 20u);
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
