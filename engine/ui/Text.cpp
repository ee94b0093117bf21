/*
 * Lays out UTF-8 text and emits one quad per visible glyph, plus one for its shadow. The text is
 * decoded to code points, colour tags are taken out, and BreakLines cuts the rest into lines
 * measured in ems, which PopulateMesh scales by the font size. The preferred sizes go through the
 * same steps without wrapping. No layout is kept between calls. New text, a new font or enabling
 * the label leads to PrefetchGlyphs, which asks the font for glyphs it lacks ahead of drawing.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "detail/UIGeometry.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "detail/StyleField.h"
#include "engine/core/Resources.h"

namespace engine {

TextStyle Text::TitleStyle(Color outline) {
    TextStyle s;
    s.outlineWidth = 6;
    s.outlineColor = outline;
    s.shadowColor = Color(outline.r * 0.6f, outline.g * 0.6f, outline.b * 0.6f, 0.85f);
    s.shadowOffset = {0, -7};
    s.shadowSoftness = 1.5f;
    return s;
}

const std::shared_ptr<Font>& Text::font() const {
    // The fallback is stored on first use, so setting a null font brings the default back at the
    // next call.
    if (!_font) _font = Font::DefaultBold();
    return _font;
}

namespace {

// Calls fn with each code point of UTF-8 text; a malformed byte reads as U+FFFD.
template <class Fn>
void ForEachCodePoint(const std::string& s, Fn&& fn) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes: 0xC3 >> 5 is 6, so n is 1. A byte that cannot
        // start a character, such as 0x80, gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1Fu) : n == 2 ? (c & 0x0Fu) : (c & 0x07u);
        // A sequence cut off by the end of the string counts as malformed, and the loop below
        // never reads past the end.
        bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (cc >> 6) == 2;
            // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3, and 3 * 64 + 0x29 is
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            fn(0xFFFDu);
            // Skips only the one bad byte, so a valid character directly after it is still read.
            ++i;
            continue;
        }
        fn(cp);
        i += static_cast<size_t>(n) + 1;
    }
}

std::vector<uint32_t> Decode(const std::string& s) {
    std::vector<uint32_t> out;
    // Each code point uses at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    ForEachCodePoint(s, [&out](uint32_t cp) { out.push_back(cp); });
    return out;
}

struct Line {
    size_t begin, end;  // code points [begin, end)
    float width;        // em units
};

}  // namespace

void Text::SetText(std::string s) {
    _text = std::move(s);
    PrefetchGlyphs();
}

void Text::SetFont(std::shared_ptr<Font> f) {
    _font = std::move(f);
    PrefetchGlyphs();
}

void Text::OnEnable() { PrefetchGlyphs(); }

void Text::PrefetchGlyphs() const {
    // A disabled label asks for nothing here; OnEnable catches up later.
    if (_text.empty() || !isActiveAndEnabled()) return;
    Font* f = font().get();
    if (!f) return;
    // A label rewritten every frame with glyphs the font has (a counter) costs no allocation.
    bool missing = false;
    ForEachCodePoint(_text, [&](uint32_t cp) { missing = missing || !f->HasGlyph(cp); });
    // The raw text is passed, so with rich text the letters of the tags are prefetched too.
    if (missing) f->Prefetch(Decode(_text));
}

namespace {

// Width in ems of the code points [b, e). Kerning counts only between two characters inside the
// range, so a line's width does not depend on what follows the cut.
float Advance(Font& f, const std::vector<uint32_t>& cps, size_t b, size_t e) {
    float w = 0;
    for (size_t i = b; i < e; ++i) {
        w += f.GetGlyph(cps[i]).advance;
        if (i + 1 < e) w += f.Kerning(cps[i], cps[i + 1]);
    }
    return w;
}

// Named colours of rich text.
bool NamedColor(std::string_view name, Color& out) {
    static const std::pair<const char*, unsigned> NAMES[] = {
        {"aqua", 0x00FFFF},  {"black", 0x000000},   {"blue", 0x0000FF},   {"brown", 0xA52A2A},   {"cyan", 0x00FFFF},
        {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF}, {"green", 0x008000}, {"grey", 0x808080},  {"gray", 0x808080},
        {"lightblue", 0xADD8E6}, {"lime", 0x00FF00}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},
        {"olive", 0x808000}, {"orange", 0xFFA500},  {"purple", 0x800080}, {"red", 0xFF0000},     {"silver", 0xC0C0C0},
        {"teal", 0x008080},  {"white", 0xFFFFFF},   {"yellow", 0xFFFF00}};
    for (const auto& [n, hex] : NAMES)
        if (name == n) {
            out = Color::Hex(hex);
            return true;
        }
    // Either '#' with six digits, or with eight where the last two are alpha. Eight hex digits
    // just fill the 32 bits of v.
    if (name.size() != 7 && name.size() != 9) return false;
    if (name[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        char c = name[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    // For #FF000080 the colour is 0xFF0000 and alpha is 128 / 255, about 0.5.
    out = name.size() == 7 ? Color::Hex(v) : Color::Hex(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
    return true;
}

// Takes the colour tags out of `cps`; `colors` gets each remaining code point's colour, alpha
// below 0 for the label's own. A tag that does not parse stays as text.
void StripColorTags(std::vector<uint32_t>& cps, std::vector<Color>* colors) {
    std::vector<uint32_t> out;
    out.reserve(cps.size());
    std::vector<Color> stack;
    // Negative alpha cannot come from a parsed colour, so it can mark text outside any tag.
    const Color own(1, 1, 1, -1);
    auto startsWith = [&](size_t i, std::string_view w) {
        if (i + w.size() > cps.size()) return false;
        for (size_t k = 0; k < w.size(); ++k)
            if (cps[i + k] != static_cast<unsigned char>(w[k])) return false;
        return true;
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '<') {
            if (startsWith(i, "</color>")) {
                // A closing tag with nothing open is still removed from the text.
                if (!stack.empty()) stack.pop_back();
                // The tag has eight characters; the loop's own ++i steps over the last one.
                i += 7;
                continue;
            }
            if (startsWith(i, "<color=")) {
                size_t end = i + 7;
                // Reading ends at '>', at a non-ASCII character or after 16 characters. In the
                // latter two cases the check for '>' below normally fails and the tag stays as
                // text.
                std::string name;
                while (end < cps.size() && cps[end] != '>' && cps[end] < 0x80 && name.size() < 16) name += static_cast<char>(cps[end++]);
                // The size check keeps a lone quote, which is both front and back, from being
                // stripped as a pair.
                if (!name.empty() && name.front() == '"' && name.back() == '"' && name.size() >= 2) name = name.substr(1, name.size() - 2);
                Color c;
                if (end < cps.size() && cps[end] == '>' && NamedColor(name, c)) {
                    // Tags nest: closing an inner one brings the outer colour back.
                    stack.push_back(c);
                    i = end;
                    continue;
                }
            }
        }
        out.push_back(cps[i]);
        if (colors) colors->push_back(stack.empty() ? own : stack.back());
    }
    cps = std::move(out);
}

// Characters after which a long word may be cut; they stay at the end of the upper line.
bool BreaksAfter(uint32_t c) { return c == '/' || c == '\\' || c == '-' || c == '_' || c == '.'; }

// Splits into lines at newlines and, when wrapping, at spaces so each line fits `maxWidth` ems.
// A word wider than a whole line is cut: after a '/', '-', '_' or '.' where one fits (a path, a
// file name), else after its last character that fits.
std::vector<Line> BreakLines(Font& f, const std::vector<uint32_t>& cps, bool wrap, float maxWidth) {
    std::vector<Line> lines;
    size_t start = 0;
    // Runs one step past the end so the last line is closed like the others. There is thus at
    // least one line, even for empty text, and a trailing newline adds an empty one.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        size_t b = start, e = i;
        if (wrap && maxWidth > 0) {
            // Each round moves b forward, so the loop ends even if a single character is wider
            // than maxWidth: that character gets a line of its own.
            while (Advance(f, cps, b, e) > maxWidth) {
                // The last space that still fits.
                size_t cut = e;
                // Searches from the right for the longest fit, and passes over a space at b
                // itself, which would leave an empty line.
                for (size_t k = e; k > b + 1; --k)
                    if (cps[k - 1] == ' ' && Advance(f, cps, b, k - 1) <= maxWidth) {
                        cut = k - 1;
                        break;
                    }
                if (cut != e) {
                    lines.push_back({b, cut, Advance(f, cps, b, cut)});
                    // The space at the cut belongs to neither line: "ab cd" cut at 2 gives [0, 2)
                    // and goes on at 3.
                    b = cut + 1;
                    continue;
                }
                // No space fits: the first word alone is too wide. Cut it where it still fits.
                size_t fit = b + 1;
                while (fit < e && Advance(f, cps, b, fit + 1) <= maxWidth) ++fit;
                size_t wordEnd = b;
                while (wordEnd < e && cps[wordEnd] != ' ') ++wordEnd;
                if (fit >= wordEnd) fit = wordEnd;  // the word fits after all; the space did not
                else
                    for (size_t k = fit; k > b + 1; --k)
                        if (BreaksAfter(cps[k - 1])) {
                            // k is one past the break character. In "ab/cdef" with room for five,
                            // fit goes back from 5 to 3, giving "ab/" and then "cdef".
                            fit = k;
                            break;
                        }
                lines.push_back({b, fit, Advance(f, cps, b, fit)});
                // If the cut falls on a space, that space is dropped so the next line does not
                // start with it.
                b = fit < e && cps[fit] == ' ' ? fit + 1 : fit;
            }
        }
        lines.push_back({b, e, Advance(f, cps, b, e)});
        start = i + 1;
    }
    return lines;
}

}  // namespace

std::string Text::visibleText() const {
    if (!_richText) return _text;
    auto cps = Decode(_text);
    // Without rich text the stored bytes are returned as they are; here malformed ones come back
    // encoded as U+FFFD.
    StripColorTags(cps, nullptr);
    std::string out;
    for (uint32_t c : cps) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

float Text::preferredWidth() const {
    Font* f = font().get();
    if (!f) return 0;
    auto cps = Decode(_text);
    if (_richText) StripColorTags(cps, nullptr);
    float w = 0;
    // Wrapping is off, so only newlines split the text and the widest line counts.
    for (auto& l : BreakLines(*f, cps, false, 0)) w = std::max(w, l.width);
    // Ems become units through the font size, while the outline is already in units and is added
    // at both sides.
    return w * _fontSize + 2 * _style.outlineWidth;
}

float Text::preferredHeight() const {
    Font* f = font().get();
    if (!f) return 0;
    auto cps = Decode(_text);
    if (_richText) StripColorTags(cps, nullptr);
    auto lines = BreakLines(*f, cps, false, 0);
    float lineH = (f->ascent() - f->descent() + f->lineGap()) * _lineSpacing;
    // One line takes ascent minus descent, each further one adds lineH. BreakLines returns at
    // least one line, so size() - 1 cannot wrap around.
    return ((lines.size() - 1) * lineH + (f->ascent() - f->descent())) * _fontSize;
}

void Text::PopulateMesh(detail::UIGeometry& out, const detail::UIDrawContext& ctx) {
    Font* f = font().get();
    if (!f || _text.empty()) return;
    Color fill = _color * _tint;
    fill.a *= ctx.alpha;
    if (fill.a <= 0) return;
    const Rect& r = ctx.rect;
    auto cps = Decode(_text);
    std::vector<Color> tagColors;
    if (_richText) StripColorTags(cps, &tagColors);
    float size = std::max(_fontSize, 0.0f);
    float outline = std::max(_style.outlineWidth, 0.0f);
    std::vector<Line> lines;
    float lineH = (f->ascent() - f->descent() + f->lineGap()) * _lineSpacing;
    float blockEm = 0;
    // Another size changes where the lines wrap, so each attempt breaks the text anew. Without
    // best fit the first pass is the only one.
    for (int attempt = 0; attempt < 24; ++attempt) {
        // BreakLines measures in ems, so the width left between the outlines is divided by the
        // size.
        float innerW = (r.width - 2 * outline) / std::max(size, 1e-4f);
        lines = BreakLines(*f, cps, _wrap, innerW);
        blockEm = (lines.size() - 1) * lineH + (f->ascent() - f->descent());
        if (!_bestFit || size <= _minFontSize) break;
        float widest = 0;
        for (auto& l : lines) widest = std::max(widest, l.width);
        float needW = widest * size + 2 * outline, needH = blockEm * size;
        if (needW <= r.width && needH <= r.height) break;
        float shrink = std::min(needW > r.width ? r.width / needW : 1.0f, needH > r.height ? r.height / needH : 1.0f);
        // A block 100 high in a space of 80 scales size 40 to 32. The 0.97 cap makes a near miss,
        // say 0.99, still shrink by 3%, so that the attempts are not spent on tiny steps;
        // _minFontSize is the floor.
        size = std::max(_minFontSize, size * std::min(shrink, 0.97f));
    }
    if (size <= 0) return;
    float blockH = blockEm * size;
    // Relies on the anchor values running row by row from the top, three to a row: 5 gives column
    // 2 and row 1, right aligned and centred in height.
    int col = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
    // y grows upwards. A block 40 high centred in a height of 100 starts at 70 and ends at 30.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;

    // Distance-field units: one baked pixel spans DIST / 255 of the stored value.
    float bakePerUnit = Font::BAKE_SIZE / std::max(size, 1e-4f);
    float sdfPerUnit = bakePerUnit * (128.0f / Font::SDF_PADDING) / 255.0f;
    float edge = 128.0f / 255.0f;
    // The outline lowers the threshold below the letter's edge at about 0.502. The cap keeps that
    // threshold at 0.04 or more, so beyond a certain width the outline grows no further.
    float outlineSdf = std::min(outline * sdfPerUnit, edge - 0.04f);
    float shadowSoft = std::max(_style.shadowSoftness, 0.0f) * sdfPerUnit;
    Color shadow = _style.shadowColor;
    // Shadow and outline fade with the label's own alpha; the alpha of a colour tag does not reach
    // them.
    shadow.a *= ctx.alpha * (_color.a * _tint.a);
    Color outlineColor = _style.outlineColor;
    outlineColor.a *= ctx.alpha * (_color.a * _tint.a);

    out.SetMaterial(nullptr, f);
    // Shadows of every glyph first so no shadow falls on a neighbouring letter.
    for (int pass = shadow.a > 0 ? 0 : 1; pass < 2; ++pass) {
        Vector2 offset = pass == 0 ? _style.shadowOffset : Vector2(0, 0);
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            float x = col == 0 ? r.x + outline : col == 1 ? r.x + (r.width - line.width * size) * 0.5f
                                                          : r.x + r.width - outline - line.width * size;
            // The first baseline lies one ascent below the top, and each later line lineH further
            // down.
            float baseline = top - f->ascent() * size - li * lineH * size;
            for (size_t i = line.begin; i < line.end; ++i) {
                const Glyph& g = f->GetGlyph(cps[i]);
                // A glyph without a picture emits no quad but still moves x on below.
                if (g.valid && g.width > 0) {
                    // Offsets are in ems, but width and height are in baked pixels, hence the
                    // division by BAKE_SIZE. offsetY leads to the glyph's top edge, so the height
                    // is taken off to get the bottom.
                    Vector2 mn(x + g.offsetX * size, baseline + g.offsetY * size - g.height * size / Font::BAKE_SIZE);
                    Vector2 mx(mn.x + g.width * size / Font::BAKE_SIZE, baseline + g.offsetY * size);
                    // Atlas pixels (the shader divides by the atlas size, which may still grow this frame);
                    // rows run top first, so the glyph's top edge has the smaller v.
                    Vector2 uv0(static_cast<float>(g.atlasX), static_cast<float>(g.atlasY + g.height));
                    Vector2 uv1(static_cast<float>(g.atlasX + g.width), static_cast<float>(g.atlasY));
                    // The shadow's threshold is lowered by the outline, so it has the shape of the
                    // outlined letter.
                    if (pass == 0)
                        out.AddQuad(ctx, mn + offset, mx + offset, uv0, uv1, shadow, shadow, detail::UI_GLYPH_SHADOW,
                                    edge - outlineSdf, shadowSoft);
                    else {
                        Color glyphFill = fill;
                        // tagColors is empty without rich text, and a negative alpha leaves the
                        // label's colour in place.
                        if (i < tagColors.size() && tagColors[i].a >= 0) {
                            const Color& t = tagColors[i];
                            // The tag replaces _color's red, green and blue, but the tint still
                            // applies, and fill.a lets the text fade with the label.
                            glyphFill = Color(t.r * _tint.r, t.g * _tint.g, t.b * _tint.b, t.a * fill.a);
                        }
                        out.AddQuad(ctx, mn, mx, uv0, uv1, glyphFill, glyphFill, detail::UI_GLYPH, edge, outlineSdf, outlineColor);
                    }
                }
                x += g.advance * size;
                // Same kerning rule as in Advance, so the drawn line is as wide as the measured
                // one used for alignment.
                if (i + 1 < line.end) x += f->Kerning(cps[i], cps[i + 1]) * size;
            }
        }
    }
}

namespace {
// Exists for its initialiser, which registers the anchor names during static initialisation; the
// value itself only gives the lambda something to return.
const bool g_anchorNames = [] {
    RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    return true;
}();
}  // namespace

void Text::Reflect(TypeBuilder<Text>& b) {
    // Text and font are set through their setters, so a value applied by reflection also
    // prefetches glyphs when the label is active.
    b.Property("text", &Text::text, &Text::SetText)
        .Property("color", &Text::color, &Text::SetColor)
        .Property("raycastTarget", &Text::raycastTarget, &Text::SetRaycastTarget)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .Property("wrap", &Text::wrap, &Text::SetWrap)
        .Property("bestFit", &Text::bestFit, [](Text& t, bool on) { t.SetBestFit(on); })
        .Property("richText", &Text::richText, &Text::SetRichText)
        .Property("font", &Text::font, &Text::SetFont);
    detail::StyleField(b, "outlineWidth", &TextStyle::outlineWidth);
    detail::StyleField(b, "outlineColor", &TextStyle::outlineColor);
    detail::StyleField(b, "shadowColor", &TextStyle::shadowColor);
    detail::StyleField(b, "shadowOffset", &TextStyle::shadowOffset);
    detail::StyleField(b, "shadowSoftness", &TextStyle::shadowSoftness);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::Text)
