#include <iterator>
#include <unistd.h>
#include <fstream>
#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "detail/UISystem.h"
#include "tests/support/UiTestSupport.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class TextLayoutTest : public hftest::RuntimeTest {
protected:
    // Screen-pixel bounds of the glyph quads a build produces.
    uitest::PixelRect GlyphBounds() {
        detail::UIGeometry g;
        detail::UISystem::Get().Build(g);
        uitest::PixelRect b{1e9f, 1e9f, -1e9f, -1e9f};
        for (auto& v : g.vertices)
            if (static_cast<int>(v.mode) == detail::UI_GLYPH) {
                b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
                b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
            }
        return b;
    }
};

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInsideItsRectangle) {
    ASSERT_TRUE(Font::DefaultBold()) << "DejaVu Sans Bold missing from the assets";
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    // 800 x 300 units centred: pixels x 70..470, y 405..555 at 0.5 px per unit.
    RectTransform* rt = uitest::MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {800, 300});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetText("LEVEL 7");
    text->SetFontSize(100);
    // The distance-field padding puts quad edges up to 8/64 em (6 px here) outside the ink.
    const float slack = 8.0f;
    struct Case {
        TextAnchor anchor;
        const char* name;
    } cases[] = {{TextAnchor::UpperLeft, "upper left"}, {TextAnchor::MiddleCenter, "middle centre"},
                 {TextAnchor::LowerRight, "lower right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->SetAlignment(c.anchor);
        uitest::PixelRect b = GlyphBounds();
        ASSERT_LT(b.x0, b.x1);
        float w = b.x1 - b.x0;
        EXPECT_GT(w, 150);  // seven capitals at 50 px
        if (c.anchor == TextAnchor::UpperLeft) {
            EXPECT_NEAR(b.x0, 70, slack);
            EXPECT_LE(b.y1, 555 + slack);
            EXPECT_GT(b.y1, 555 - 2 * slack);
        } else if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR((b.x0 + b.x1) / 2, 270, 3);
            EXPECT_NEAR((b.y0 + b.y1) / 2, 480, slack);
        } else {
            EXPECT_NEAR(b.x1, 470, slack);
            EXPECT_GE(b.y0, 405 - slack);
        }
    }

    // Too long for the rectangle: best fit shrinks it inside; without it the text runs over.
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetText("A MUCH LONGER LEVEL TITLE");
    uitest::PixelRect wide = GlyphBounds();
    EXPECT_GT(wide.x1 - wide.x0, 400 + slack);
    text->SetBestFit(true, 20);
    uitest::PixelRect fit = GlyphBounds();
    EXPECT_LE(fit.x1 - fit.x0, 400 + slack);
    EXPECT_GT(fit.x1 - fit.x0, 300);

    // Wrapping breaks at spaces onto more lines within the width.
    text->SetBestFit(false);
    text->SetWrap(true);
    text->SetFontSize(60);
    uitest::PixelRect wrapped = GlyphBounds();
    EXPECT_LE(wrapped.x1 - wrapped.x0, 400 + slack);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 1.5f * 30);

    // One word wider than the label (a file path) is cut onto further lines, not run over.
    text->SetFontSize(40);
    text->SetText("LEVELS/A-RATHER-LONG-FOLDER/ANOTHER-FOLDER/FILE.LEVEL");
    uitest::PixelRect cut = GlyphBounds();
    EXPECT_GE(cut.x0, 70 - slack);
    EXPECT_LE(cut.x1, 470 + slack);
    EXPECT_GT(cut.y1 - cut.y0, 1.5f * 20);
}

TEST_F(TextLayoutTest, MalformedUtf8AndMissingFontsDoNotBreakTheLabel) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    auto* text = uitest::MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {800, 300})->gameObject()->AddComponent<Text>();
    text->SetText(std::string("OK \xff\xc3") + "\xa9 \xe2\x82");  // a stray byte, an é, a cut-off sequence
    EXPECT_GT(text->preferredWidth(), 0);
    EXPECT_GT(GlyphBounds().x1, 0);

    Log::Capture capture;
    EXPECT_EQ(Font::Load("Fonts/NoSuchFont"), Font::Default());  // the shipped face stands in
    EXPECT_TRUE(capture.Contains("NoSuchFont"));
}

// Glyphs baked ahead on the worker are the glyphs baked on demand, and the atlas takes them in the
// order they are asked for either way: the same atlas whether nothing, all or part of the text was
// fetched ahead, and whatever the worker had reached when the glyphs were asked for.
TEST_F(TextLayoutTest, GlyphsFetchedAheadGiveTheSameAtlas) {
    std::ifstream in(hftest::AssetRoot() + "/Fonts/DejaVuSans-Bold.ttf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::u32string used = U"LEVEL 12 Tap the mower! \u00e9";
    auto build = [&](const std::u32string& ahead) {
        auto f = Font::FromMemory(bytes, "bold");
        f->Prefetch(std::vector<uint32_t>(ahead.begin(), ahead.end()));
        std::vector<Glyph> glyphs;
        for (char32_t c : used) glyphs.push_back(f->GetGlyph(c));
        return std::make_pair(f->atlasPixels(), glyphs);
    };
    const auto plain = build(U"");
    for (const std::u32string& ahead : {used, std::u32string(U"rewom eht paT"), std::u32string(U"LEV\u4e2d"), used + used}) {
        const auto fetched = build(ahead);
        EXPECT_TRUE(fetched.first == plain.first);
        ASSERT_EQ(fetched.second.size(), plain.second.size());
        for (size_t i = 0; i < plain.second.size(); ++i) {
            const Glyph &a = plain.second[i], &b = fetched.second[i];
            EXPECT_EQ(std::tie(a.valid, a.atlasX, a.atlasY, a.width, a.height), std::tie(b.valid, b.atlasX, b.atlasY, b.width, b.height));
            EXPECT_EQ(std::tie(a.advance, a.offsetX, a.offsetY), std::tie(b.advance, b.offsetX, b.offsetY));
        }
    }
}

// Damaged font files never reach the glyph code: they are refused and the shipped face stands in.
TEST_F(TextLayoutTest, DamagedFontsAreRefusedAndTheShippedFaceStandsIn) {
    namespace fs = std::filesystem;
    std::ifstream in(hftest::AssetRoot() + "/Fonts/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(shipped.size(), 65536u);
    EXPECT_EQ(Font::FromMemory({}, "empty"), nullptr);
    // Cut short, its tables point past the end; a glyph from it must still be safe.
    if (auto cut = Font::FromMemory(std::vector<uint8_t>(shipped.begin(), shipped.begin() + 65536), "cut")) {
        for (uint32_t cp : {uint32_t('A'), uint32_t('g'), 0xE9u, 0x4E00u}) cut->GetGlyph(cp);
    }
    auto dir = fs::temp_directory_path() / ("hf-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.ttf", std::ios::binary);
    std::ofstream(dir / "cut.ttf", std::ios::binary).write(reinterpret_cast<const char*>(shipped.data()), 65536);
    std::ofstream(dir / "junk.ttf", std::ios::binary) << std::string(4096, '\x7f');
    for (const char* name : {"empty.ttf", "cut.ttf", "junk.ttf"}) {
        SCOPED_TRACE(name);
        Log::Capture capture;
        auto f = Font::Load((dir / name).string());
        ASSERT_NE(f, nullptr);
        if (f != Font::Default()) {
            EXPECT_TRUE(f->GetGlyph('A').valid);  // a cut file FreeType can still use
        } else {
            EXPECT_TRUE(capture.Contains(std::string("using Fonts/DejaVuSans.ttf instead")));
        }
    }
    fs::remove_all(dir);
}

}  // namespace

TEST_F(TextLayoutTest, RichTextDrawsColourTagsAsColour) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    RectTransform* rt = uitest::MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {900, 200});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(60);
    text->SetColor(Color::white());
    const std::string line = "a<color=olive>b</color>c<color=#FF0000>d</color><bogus>";
    text->SetText(line);
    EXPECT_EQ(text->visibleText(), line) << "off: tags are text";
    text->SetRichText(true);
    EXPECT_EQ(text->visibleText(), "abcd<bogus>");
    struct Case {
        std::string text, visible;
    } cases[] = {{"<color=red>x<color=blue>y</color>z</color>", "xyz"},
                 {"<color=nosuch>x</color>", "<color=nosuch>x"},
                 {"</color>unmatched", "unmatched"},
                 {"<color=#00FF0080>half</color>", "half"}};
    for (const Case& c : cases) {
        text->SetText(c.text);
        EXPECT_EQ(text->visibleText(), c.visible) << c.text;
    }
    // The glyphs of a tagged run take the tag's colour; the rest keep the label's.
    text->SetText("a<color=olive>b</color>");
    detail::UIGeometry g;
    detail::UISystem::Get().Build(g);
    std::vector<Color> colours;
    for (auto& v : g.vertices)
        if (static_cast<int>(v.mode) == detail::UI_GLYPH) {
            Color c(v.r, v.g, v.b, v.a);
            if (colours.empty() || std::abs(colours.back().g - c.g) > 0.01f) colours.push_back(c);
        }
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_NEAR(colours[0].g, 1.0f, 0.01f);
    EXPECT_NEAR(colours[1].r, 128 / 255.0f, 0.01f);
    EXPECT_NEAR(colours[1].b, 0.0f, 0.01f);
}
