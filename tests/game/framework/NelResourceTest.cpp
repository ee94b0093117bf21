/*
 * Loads assets through NelResource and NelResourceCommon and checks that both reach the same asset
 * whichever load type is named. The fixture writes a sound and a text file and points a runtime's
 * asset root at the folder; loaders then take paths relative to its Resources folder, without the
 * extension. A path that is missing or holds another kind of asset gives null, and a missing
 * sprite sheet an empty list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/TextAsset.h"
#include "game/framework/GlobalResourcesPath.h"
#include "game/framework/NelResource.h"
#include "game/framework/NelResourceCommon.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;
using hayfield::AssetLoadType;
using hayfield::NelResource;
using hayfield::NelResourceCommon;

// A throw-away asset root with one sound effect and one text file.
class NelResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name gives each test a folder of its own.
        root = fs::temp_directory_path() / ("hf-resources-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Resources/SE");
        fs::create_directories(root / "Resources/Data");
        WriteWav(root / "Resources/SE/common_button.wav");
        std::ofstream(root / "Resources/Data/notes.txt") << "hay";
        // The files are in place before the runtime is made on top of them.
        auto options = hftest::HeadlessOptions();
        options.assetRoot = root.string();
        runtime = std::make_unique<engine::Runtime>(options);
    }
    void TearDown() override {
        runtime.reset();
        fs::remove_all(root);
    }
    static void WriteWav(const fs::path& file) {
        // 16-bit mono PCM, 8 silent samples at 8 kHz.
        auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
        // Writes the bytes in memory order, which on a little-endian host is the order a RIFF file
        // needs.
        auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
        std::ofstream o(file, std::ios::binary);
        // Eight samples of 2 bytes make 16 data bytes, and the RIFF size adds the 36 header bytes
        // that follow it: 52. The format block is 16 bytes long and says PCM, one channel.
        o.write("RIFF", 4), u32(o, 36 + 16), o.write("WAVEfmt ", 8), u32(o, 16), u16(o, 1), u16(o, 1);
        // The byte rate is 8000 samples times 2 bytes, 16000. A change in the number of samples
        // must change both the RIFF size and the data size.
        u32(o, 8000), u32(o, 16000), u16(o, 2), u16(o, 16), o.write("data", 4), u32(o, 16);
        for (int i = 0; i < 8; ++i) u16(o, 0);
    }
    fs::path root;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(NelResourceTest, LoadsByKindAndRefusesAPathOfAnotherKind) {
    const std::string clipPath = hayfield::GlobalResourcesPath::SE + "/common_button";
    auto clip = NelResource::LoadAudioClip(clipPath, NelResource::LoadType::BuildIn);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), 8000);
    // Compares the handles, so both classes must give the same loaded clip and not two equal ones.
    EXPECT_EQ(NelResourceCommon::LoadAudioClip(clipPath, AssetLoadType::Builtin), clip);
    auto text = NelResourceCommon::LoadTextAsset("Data/notes", AssetLoadType::Builtin);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hay");

    // The captured lines are not checked; only the null results count here.
    engine::Log::Capture quiet;
    EXPECT_EQ(NelResource::LoadTextAsset(clipPath, NelResource::LoadType::BuildIn), nullptr);
    EXPECT_EQ(NelResourceCommon::LoadAudioClip("Data/notes", AssetLoadType::Builtin), nullptr);
    EXPECT_EQ(NelResourceCommon::LoadAudioClip("SE/missing", AssetLoadType::Builtin), nullptr);
}

TEST_F(NelResourceTest, EveryLoadTypeGivesTheSameAsset) {
    auto expected = NelResourceCommon::LoadTextAsset("Data/notes", AssetLoadType::Builtin);
    ASSERT_NE(expected, nullptr);
    // The load types are listed by hand, here and below, so a new one is covered only once it is
    // added.
    for (auto t : {NelResource::LoadType::AssetBundle, NelResource::LoadType::BuildIn, NelResource::LoadType::Encrypt,
                   NelResource::LoadType::WorkSpace})
        EXPECT_EQ(NelResource::LoadTextAsset("Data/notes", t), expected) << hayfield::ToString(t);
    for (auto t : {AssetLoadType::DL, AssetLoadType::Builtin, AssetLoadType::BuiltInEncrypt}) {
        EXPECT_EQ(NelResourceCommon::LoadTextAsset("Data/notes", t), expected) << hayfield::ToString(t);
        // Load gives an asset of no fixed kind, and As narrows it to the text type before the
        // comparison.
        EXPECT_EQ(NelResourceCommon::Load("Data/notes", t).As<engine::TextAsset>(), expected) << hayfield::ToString(t);
    }
}

TEST_F(NelResourceTest, MissingSpriteSheetIsEmptyWithItsDevelopmentText) {
    engine::Log::Capture quiet;
    EXPECT_TRUE(NelResourceCommon::LoadSpriteAll("Sprites/none", AssetLoadType::BuiltInEncrypt).empty());
    // The text is the path, the Japanese for "does not exist", a line break and the load type's
    // name in brackets.
    EXPECT_EQ(NelResourceCommon::MissingSpritesText("Sprites/none", AssetLoadType::BuiltInEncrypt),
              "Sprites/noneがありません\n(BuiltInEncrypt)");
    EXPECT_FALSE(NelResourceCommon::Load("Nothing/here", AssetLoadType::Builtin));
}

}  // namespace
