#pragma once
// Font: a TrueType face (read with FreeType) with a signed-distance glyph atlas, baked on demand. One atlas serves
// every size; outlines and shadows come from the distance field.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gpu/Texture.h"

namespace engine {

namespace detail {
class UIRenderer;
}

struct Glyph {
    int atlasX = 0, atlasY = 0, width = 0, height = 0;  // atlas pixels, rows top first
    float offsetX = 0, offsetY = 0;                     // bitmap top left from the pen, em units (y up)
    float advance = 0;                                  // em units
    bool valid = false;
};

class Font {
public:
    // Atlas glyphs are baked at this many pixels per em, with this much distance range around them.
    static constexpr int BAKE_SIZE = 64;
    static constexpr int SDF_PADDING = 8;

    // A .ttf by path (relative paths from the asset root), cached; nullptr and a logged error.
    static std::shared_ptr<Font> Load(const std::string& path);
    // "Fonts/DejaVuSans" and "Fonts/DejaVuSans-Bold".
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> DefaultBold();
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> ttf, std::string name);
    ~Font();

    const std::string& name() const { return _name; }
    // Vertical metrics in em units (descent is negative).
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }
    float lineGap() const { return _lineGap; }
    // The glyph of a code point, baked into the atlas on first use; invalid when it cannot be.
    const Glyph& GetGlyph(uint32_t codepoint);
    // The code point is in the atlas already (or known to have no glyph).
    bool HasGlyph(uint32_t codepoint) const { return _glyphs.count(codepoint) != 0; }
    // Starts baking these code points on a worker thread (a label's text, as soon as it is known),
    // so that GetGlyph finds them done; the atlas still takes glyphs in GetGlyph's order, so it is
    // the same either way. Where there are no threads (the browser build) it does nothing.
    void Prefetch(const std::vector<uint32_t>& codepoints);
    float Kerning(uint32_t left, uint32_t right) const;

    // Single-channel atlas, rows top first; grows (version changes) as glyphs are added.
    int atlasWidth() const { return _atlasW; }
    int atlasHeight() const { return _atlasH; }
    const std::vector<uint8_t>& atlasPixels() const { return _atlas; }
    uint64_t atlasVersion() const { return _version; }

private:
    friend class detail::UIRenderer;
    Font() = default;
    struct Face;
    struct Baker;
    std::unique_ptr<Face> _face;
    std::unique_ptr<Baker> _baker;  // made by the first Prefetch
    std::string _name;
    float _ascent = 0, _descent = 0, _lineGap = 0;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::vector<uint8_t> _atlas;
    int _atlasW = 0, _atlasH = 0;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
    uint64_t _version = 1;
    bool _full = false;
    gpu::Texture _gpuAtlas;  // the atlas on the GPU, uploaded by the UI renderer
    uint64_t _gpuVersion = 0;
};

}  // namespace engine
