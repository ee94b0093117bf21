/*
 * Loads assets by extensionless path from a scratch folder and checks the type, the cached
 * instance and the message logged on refusal. A small loader registered for a made-up extension
 * takes the part of textures, so type mismatches can be tried without real images. The last test
 * covers how the asset root is chosen.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/TextAsset.h"
#include "SerializeTestTypes.h"

using namespace engine;
using namespace sertest;

namespace {

struct FakeTexture {
    std::string bytes;
};

const bool g_fakeLoader = [] {
    Resources::RegisterLoader<FakeTexture>({".fakepng"}, [](const std::string& full, const std::string&) {
        return std::make_shared<FakeTexture>(FakeTexture{full});
    }, "Texture");
    return true;
}();

using ResourcesTest = ScratchTest;

TEST_F(ResourcesTest, LoadsTypedAssetsFromResourcesThenTheRootAndCachesThem) {
    assets.Write("Resources/SE/click.txt", "from Resources");
    assets.Write("Data/table.json", "[1, 2]");
    assets.Write("Sprites/leaf.fakepng", "png");
    assets.Write("Prefabs/One.json", R"({"name": "One"})");

    auto click = Resources::Load<TextAsset>("SE/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->text(), "from Resources");
    EXPECT_EQ(click->path(), "SE/click");
    EXPECT_EQ(Resources::Load<TextAsset>("SE/click"), click);  // cached
    EXPECT_EQ(Resources::Load<TextAsset>("Data/table")->text(), "[1, 2]");
    ASSERT_TRUE(Resources::Load<FakeTexture>("Sprites/leaf"));
    auto prefab = Resources::Load<Prefab>("Prefabs/One");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->root()->name(), "One");
    EXPECT_EQ(Resources::PathOf(prefab.get()), "Prefabs/One");

    Log::Capture log;
    // The file was already loaded as a FakeTexture; asking for another type must give null and not
    // reinterpret the cached object.
    EXPECT_EQ(Resources::Load<TextAsset>("Sprites/leaf"), nullptr);
    EXPECT_TRUE(log.Contains("Resources: 'Sprites/leaf' holds a Texture, not a TextAsset"));
    EXPECT_EQ(Resources::Load<FakeTexture>("SE/click"), nullptr);
    EXPECT_TRUE(log.Contains("'SE/click' holds a TextAsset, not a Texture"));
    EXPECT_EQ(Resources::Load<Prefab>("Data/table"), nullptr);  // JSON, but not an object tree
    EXPECT_TRUE(log.Contains("Data/table.json: -: -: a template is one object tree"));
    EXPECT_EQ(Resources::Load<TextAsset>("Nothing/here"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("../outside"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains("'../outside' is not a path inside the asset folder"));
}

TEST_F(ResourcesTest, FindAssetRootPrefersTheEnvironmentThenTheSourceTree) {
    const char* saved = std::getenv("HF_ASSETS");
    // Copied because the pointer from getenv may no longer be valid once setenv has run.
    std::string keep = saved ? saved : "";
    setenv("HF_ASSETS", assets.root().c_str(), 1);
    EXPECT_EQ(Resources::FindAssetRoot("/nowhere/hayfield"), assets.root());
    unsetenv("HF_ASSETS");
    // With the variable gone and an executable path that leads nowhere, an asset folder with a
    // Scenes directory must still be found.
    std::string found = Resources::FindAssetRoot("/nowhere/hayfield");
    EXPECT_FALSE(found.empty());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(found) / "Scenes"));
    if (saved) setenv("HF_ASSETS", keep.c_str(), 1);
}

}  // namespace
