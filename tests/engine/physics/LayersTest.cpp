/*
 * Tests the layer table as a two-way lookup between names and numbers, and as the source of ray
 * masks. The table is shared static state that a load replaces, so the second test tries the
 * refused files first, while "Outline" is still layer 8, and loads a good file last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

class LayersTest : public hftest::RuntimeTest {};

TEST_F(LayersTest, ProjectTableNamesTheLayersTheGameNeeds) {
    struct Case { const char* name; int layer; };
    for (Case c : {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
                   Case{"UI", 5}, Case{"Outline", 8}, Case{"NoSuchLayer", -1}, Case{"", -1}}) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
        }
    }
    // Layer 3 is a gap between named layers, while 32 and -1 fall outside the 32 bits of a mask;
    // each gives an empty name.
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    // An unknown name adds no bit, so the mask is 1 | 256 = 257.
    EXPECT_EQ(Layers::GetMask({"Default", "Outline", "NoSuchLayer"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(Layers::DefaultRaycastLayers(), ~(1u << 2));
}

TEST_F(LayersTest, BadFilesAreRefusedAndLeaveTheTableAsItWas) {
    auto dir = std::filesystem::temp_directory_path() / "hf_layers_test";
    std::filesystem::create_directories(dir);
    struct Case { const char* json; const char* expect; };
    for (Case c : {Case{"{", "line 1, column 2: malformed JSON"}, Case{"[]", "expected an object"},
                   Case{R"({"layers": ["Default", 3]})", "layers[1]"},
                   Case{R"({"layers": ["Default", "Default"]})", "already the name of layer 0"}}) {
        auto path = (dir / "Layers.json").string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(path) << c.json;
        Log::Capture capture;
        EXPECT_FALSE(Layers::Load(path)) << c.json;
        EXPECT_TRUE(capture.Contains(c.expect)) << c.json;
        EXPECT_EQ(Layers::NameToLayer("Outline"), 8);
    }
    // A table without "Ignore Raycast" lets default rays see every layer.
    auto path = (dir / "Layers.json").string();
    // A name's position is its layer number: the empty string holds slot 2 open, which puts "Hay"
    // at 3.
    std::ofstream(path) << R"({"layers": ["Default", "Board", "", "Hay"]})";
    EXPECT_TRUE(Layers::Load(path));
    EXPECT_EQ(Layers::NameToLayer("Hay"), 3);
    EXPECT_EQ(Layers::NameToLayer("Outline"), -1);
    EXPECT_EQ(Layers::DefaultRaycastLayers(), Layers::ALL);
    std::filesystem::remove_all(dir);
}
