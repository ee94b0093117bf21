#pragma once
// Text: a label drawn from a TrueType font inside its rectangle, with alignment, wrapping,
// shrink-to-fit and an optional outline and drop shadow for bold titles.
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
class TypeBuilder;

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    float outlineWidth = 0;              // canvas units around each glyph; 0 for none
    Color outlineColor = Color(0, 0, 0, 1);
    Color shadowColor = Color::clear();  // clear for no shadow
    Vector2 shadowOffset{0, -6};
    float shadowSoftness = 2;            // canvas units of blur
};

class Text final : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& b);  // scene fields
    const std::string& text() const { return _text; }
    void SetText(std::string s);
    // The DejaVu Sans Bold face when none is set.
    const std::shared_ptr<Font>& font() const;
    void SetFont(std::shared_ptr<Font> f);
    // Em size in canvas units.
    float fontSize() const { return _fontSize; }
    void SetFontSize(float s) { _fontSize = s; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s; }
    // Break lines at spaces to fit the width.
    bool wrap() const { return _wrap; }
    void SetWrap(bool on) { _wrap = on; }
    // Shrink the size (down to minFontSize) until the text fits the rectangle.
    bool bestFit() const { return _bestFit; }
    void SetBestFit(bool on, float minFontSize = 10) { _bestFit = on; _minFontSize = minFontSize; }
    // Colour tags in the text, <color=olive>...</color> or <color=#RRGGBB[AA]>, nested; drawn as
    // colour (times the label's alpha) and not shown. Off by default: the text is shown as it is.
    bool richText() const { return _richText; }
    void SetRichText(bool on) { _richText = on; }
    // The text as drawn: the tags of rich text taken out.
    std::string visibleText() const;

    const TextStyle& style() const { return _style; }
    void SetStyle(const TextStyle& s) { _style = s; }
    // A chunky title: white with a dark outline and shadow.
    static TextStyle TitleStyle(Color outline = Color::Hex(0x2b3a67));

    // Size the text takes unwrapped at fontSize, canvas units.
    float preferredWidth() const;
    float preferredHeight() const;

    void PopulateMesh(detail::UIGeometry& out, const detail::UIDrawContext& ctx) override;
    void OnEnable() override;

private:
    // Has the font bake this text's glyphs in the background, once the label is live (a scene's
    // fields are all set by then), so they are ready by the time the label is first drawn.
    void PrefetchGlyphs() const;

    std::string _text;
    mutable std::shared_ptr<Font> _font;
    float _fontSize = 48;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    float _lineSpacing = 1;
    bool _wrap = false;
    bool _bestFit = false;
    bool _richText = false;
    float _minFontSize = 10;
    TextStyle _style;
};

}  // namespace engine
