#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "detail/MipChain.h"

using engine::Texture2D;

namespace {

// A 3 x 2 RGBA PNG (top row red, bottom row blue) from libpng's writer.
std::vector<uint8_t> SmallPng() {
    std::vector<uint8_t> px(3 * 2 * 4);
    for (int i = 0; i < 6; ++i) {
        bool top = i < 3;
        uint8_t* p = &px[static_cast<size_t>(i) * 4];
        p[0] = top ? 255 : 0, p[1] = 0, p[2] = top ? 0 : 255, p[3] = 255;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr));
    out.resize(size);
    return out;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    ASSERT_LE(at + 4, b.size());
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

TEST(ImageTest, APngDecodesWithRowsBottomFirst) {
    auto png = SmallPng();
    auto t = Texture2D::LoadFromMemory(png.data(), png.size());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->GetPixel(0, 1).r, 1.0f);  // the top row is the last
    EXPECT_EQ(t->GetPixel(2, 0).b, 1.0f);
}

// Headers and chunk lengths are checked against the data and a cap before anything is decoded.
TEST(ImageTest, HostileImagesAreRefusedBeforeDecoding) {
    auto png = SmallPng();
    auto hugeChunk = png;  // the first chunk after the header claims 1.1 GB
    Put32(hugeChunk, 33, 1100000000u);
    hugeChunk.resize(68);
    auto giant = png;  // 100,000 x 100,000 pixels declared
    Put32(giant, 16, 100000);
    Put32(giant, 20, 100000);
    auto cut = png;
    cut.resize(png.size() - 20);
    auto badCrc = png;
    badCrc[png.size() - 20] ^= 0x5A;  // inside the image data
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0xFF, 0xC4};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"a 9-byte JPEG", jpeg, "not a PNG image"},
        {"a chunk claiming 1.1 GB", hugeChunk, "a PNG chunk claims 1100000000 bytes"},
        {"100,000 pixels on a side", giant, "100000 x 100000 pixels"},
        {"cut short", cut, "a PNG chunk claims 21 bytes, 13 remain"},
        {"damaged data", badCrc, "damaged PNG"},
        {"nothing", {}, "not a PNG image"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(Texture2D::LoadFromMemory(c.bytes.data(), c.bytes.size(), &why), nullptr) << c.what;
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.what << ": " << why;
    }
}

// Mip levels made on the CPU: the mean across, then down, halves rounding up (what the driver's
// bilinear blit gives; the game's pictures were compared with the driver's own levels), with the
// texels in the right places and single-texel rows and columns kept.
TEST(ImageTest, MipLevelsAreRoundedMeansOfTheirParents) {
    struct Case {
        int w, h;
        size_t bpp;
        std::vector<uint8_t> in, out;
    };
    const Case cases[] = {
        // 1 + 2 -> 2 across, 3 + 4 -> 4, then 2 + 4 -> 3 down; 0 + 1 -> 1 across, 1 + 0 -> 1.
        {2, 2, 1, {1, 2, 3, 4}, {3}},
        {2, 2, 1, {0, 1, 1, 0}, {1}},
        {2, 2, 1, {255, 254, 0, 0}, {128}},
        // Two texels side by side, four channels each: each channel on its own.
        {4, 2, 4, {10, 0, 0, 255, 20, 0, 0, 255, 0, 0, 9, 0, 0, 0, 7, 0,
                   30, 0, 0, 255, 40, 0, 0, 255, 0, 0, 5, 0, 0, 0, 3, 0},
         {25, 0, 0, 255, 0, 0, 6, 0}},
        // A column halves only down, a row only across.
        {1, 4, 1, {0, 3, 100, 201}, {2, 151}},
        {4, 1, 1, {0, 3, 100, 201}, {2, 151}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        engine::detail::HalveLevel(c.in, c.w, c.h, c.bpp, out);
        EXPECT_EQ(out, c.out) << c.w << "x" << c.h;
    }
}
