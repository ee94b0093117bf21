/*
 * Checks the JSON form of a recording: writing, parsing, saving and loading through
 * MouseRecorderInputStrategy, and conversion into an input script. A recording is two lists,
 * button samples and pointer samples, each stamped with a time. A document that breaks the form is
 * refused as a whole, with a message that names the file and the place, and the records already
 * held stay as they were. The fixture adds a temporary folder of its own to the input runtime.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/input/MouseRecorderInputStrategy.h"
#include "engine/core/Screen.h"
#include "game/input/RecordingDocument.h"
#include "InputTestSupport.h"

using namespace hayfield;
namespace fs = std::filesystem;

namespace {

// Both lists have samples at 0, 0.25 and 0.5. Values such as 0.1f have no exact binary form, and
// 1.1f lies beyond 1, so reading them back equal needs enough digits in the text and no clamping.
MouseRecords Sample() {
    return {{{0, false}, {0.25f, true}, {0.5f, false}},
            {{0, {0.25f, 0.5f}, {0.359375f, 0.5f}}, {0.25f, {0.1f, 0.9f}, {0.3f, 0.9f}}, {0.5f, {1, 0}, {1.1f, 0}}}};
}

class DocumentTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        dir = fs::temp_directory_path() / ("hf-recdoc-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Undone in the reverse order of SetUp: the folder first, then the base's runtime.
        InputTest::TearDown();
    }
    fs::path dir;
};

TEST_F(DocumentTest, TheDocumentHasTheRecordsShapeAndReadsBackExactly) {
    // These fractions are exact in binary (0.359375 is 23/64), so the expected text can be written
    // out without rounding digits.
    MouseRecords one{{{0, true}}, {{0, {0.25f, 0.5f}, {0.359375f, 0.5f}}}};
    EXPECT_EQ(recording::Write(one),
              R"({"ClickRecords":[{"Time":0.0,"IsLeftDown":true}],)"
              R"("MoveRecords":[{"Time":0.0,"Viewport":{"x":0.25,"y":0.5},"FixedPosition":{"x":0.359375,"y":0.5}}]})"
              "\n");
    std::string error;
    auto back = recording::Parse(recording::Write(Sample()), "mem", error);
    ASSERT_TRUE(back) << error;
    // Compared for equality and not within a tolerance, as a replay has to use the very values
    // recorded.
    EXPECT_EQ(*back, Sample());
    EXPECT_TRUE(recording::LooksLikeDocument(recording::Write(Sample())));
    // A list of events at the top level is another kind of document and must not be taken for a
    // recording.
    EXPECT_FALSE(recording::LooksLikeDocument(R"([{"frame": 1, "type": "tap"}])"));
}

TEST_F(DocumentTest, SaveWritesTheFileWholeAndLoadSetsBothLists) {
    // The folder sub does not exist yet, so Save has to create it.
    std::string path = (dir / "sub" / "rec.json").string();
    MouseRecorderInputStrategy rec;
    rec.SetRecords(Sample());
    std::ofstream(dir / "old.json") << "stale";
    auto text = rec.Save(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), recording::Write(Sample()));
    std::string onDisk, error;
    ASSERT_TRUE(recording::ReadFile(path, onDisk, error));
    EXPECT_EQ(onDisk, text->text());
    // Replacing a file leaves no temporary beside it.
    rec.SetRecords({});
    ASSERT_TRUE(rec.Save(path));
    int files = 0;
    // Adds 1 for each regular file, so a total of 1 means that only rec.json is there after two
    // saves.
    for (auto& e : fs::directory_iterator(dir / "sub")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    MouseRecorderInputStrategy other;
    // The file now holds the second save, which had empty lists, so loading it clears both.
    ASSERT_TRUE(other.Load(path));
    EXPECT_TRUE(other.GetRecords().ClickRecords.empty());
    // The asset returned by the first save keeps its own text, so it still yields the three
    // samples although the file has since been replaced.
    ASSERT_TRUE(other.Load(text));
    EXPECT_EQ(other.GetRecords(), Sample());
    EXPECT_FALSE(other.Load(std::shared_ptr<engine::TextAsset>()));  // nothing given: unchanged
    EXPECT_EQ(other.GetRecords(), Sample());

    // A path that cannot be written: no resource, and the error names the file.
    std::ofstream(dir / "afile") << "x";
    // A plain file stands where the folder would have to be, so the write fails whatever rights
    // the user has.
    EXPECT_FALSE(rec.Save((dir / "afile" / "rec.json").string()));
    EXPECT_NE(rec.lastError().find("afile"), std::string::npos) << rec.lastError();
}

TEST_F(DocumentTest, AnInvalidDocumentIsRefusedNamingFileAndFaultAndTheSamplesStay) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The cases go from broken text through a wrong top level and missing lists to faults inside
    // one sample. Indexes in the messages count from 0: the samples at times 1 and 0.5 fail at
    // MoveRecords[1], the one that goes back in time.
    const Case cases[] = {
        {"{\"ClickRecords\": [", "malformed JSON"},
        {"{\"ClickRecords\": [{\"Time\": 1e400}]}", "malformed JSON: number overflow"},
        {"[1, 2]", "expected a JSON object"},
        {R"({"MoveRecords": []})", "\"ClickRecords\" is missing"},
        {R"({"ClickRecords": []})", "\"MoveRecords\" is missing"},
        {R"({"ClickRecords": {}, "MoveRecords": []})", "ClickRecords: expected a list"},
        {R"({"ClickRecords": [{"IsLeftDown": true}], "MoveRecords": []})", "ClickRecords[0]: \"Time\" is missing"},
        {R"({"ClickRecords": [{"Time": "0", "IsLeftDown": true}], "MoveRecords": []})", "ClickRecords[0].Time: expected a number"},
        {R"({"ClickRecords": [{"Time": 0, "IsLeftDown": 1}], "MoveRecords": []})", "ClickRecords[0].IsLeftDown: expected true or false"},
        {R"({"ClickRecords": [{"Time": -0.5, "IsLeftDown": true}], "MoveRecords": []})", "ClickRecords[0].Time: -0.5 is negative"},
        {R"({"ClickRecords": [], "MoveRecords": [{"Time": 0, "Viewport": {"x": 1}, "FixedPosition": {"x": 1, "y": 1}}]})",
         "MoveRecords[0].Viewport: \"y\" is missing"},
        {R"({"ClickRecords": [], "MoveRecords": [{"Time": 1, "Viewport": {"x": 1, "y": 1}, "FixedPosition": {"x": 1, "y": 1}},
            {"Time": 0.5, "Viewport": {"x": 1, "y": 1}, "FixedPosition": {"x": 1, "y": 1}}]})",
         "MoveRecords[1].Time: 0.5 comes before the previous sample's 1"},
        {R"({"ClickRecords": [], "MoveRecords": [{"Time": 0, "Viewport": [1, 1], "FixedPosition": {"x": 1, "y": 1}}]})",
         "MoveRecords[0].Viewport: expected an object"},
    };
    MouseRecorderInputStrategy rec;
    // Set once before the loop, so a case that changed the records even partly would show up in
    // its own check.
    rec.SetRecords(Sample());
    for (const Case& c : cases) {
        std::string path = (dir / "bad.json").string();
        // The same file is emptied and rewritten for each case, so nothing of a longer earlier
        // text remains behind.
        std::ofstream(path, std::ios::trunc) << c.text;
        EXPECT_FALSE(rec.Load(path)) << c.text;
        EXPECT_NE(rec.lastError().find(path + ": "), std::string::npos) << rec.lastError();
        EXPECT_NE(rec.lastError().find(c.says), std::string::npos) << rec.lastError();
        EXPECT_EQ(rec.GetRecords(), Sample()) << c.text;
    }
    EXPECT_FALSE(rec.Load((dir / "missing.json").string()));
    EXPECT_NE(rec.lastError().find("missing.json: cannot be read"), std::string::npos) << rec.lastError();
    EXPECT_EQ(rec.GetRecords(), Sample());
}

TEST_F(DocumentTest, ARecordingBecomesEnginePointerEventsAtItsTimesOnTheCurrentScreen) {
    // Viewport values are shares of this size: 0.25 of 1000 gives x 250 and 0.125 of 2000 gives y
    // 250. FixedPosition plays no part, or the first x would be 375.
    engine::Screen::SetSize(1000, 2000);
    // A tap held for one frame at the centre after a move from the lower left.
    MouseRecords r{{{0, false}, {0.5f, true}, {1, false}},
                   {{0, {0.25f, 0.125f}, {0.375f, 0.125f}}, {0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}}, {1, {0.5f, 0.5f}, {0.5f, 0.5f}}}};
    // Both sides are parsed first, so spacing and key order do not matter. At 0.5 the move
    // precedes the press, so the press lands at the new place. The first button sample is up and
    // gives no event, and the last pointer sample has not moved, so only the release remains at
    // 1.0.
    EXPECT_EQ(nlohmann::json::parse(recording::ToInputScript(r)), nlohmann::json::parse(R"([
        {"time": 0.0, "type": "move", "x": 250.0, "y": 250.0},
        {"time": 0.5, "type": "move", "x": 500.0, "y": 1000.0},
        {"time": 0.5, "type": "press", "x": 500.0, "y": 1000.0},
        {"time": 1.0, "type": "release", "x": 500.0, "y": 1000.0}])"));
}

}  // namespace
