#include "engine/ui/Font.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Graphics.h"
#include "engine/render/detail/GL.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include "engine/core/Refusals.h"

namespace engine {

// FreeType checks every table it reads; each face has its own library instance, so faces share
// no state.
struct Font::Face {
    std::vector<uint8_t> data;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {
constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_MAX_HEIGHT = 2048;
// FreeType writes distance fields with 128 at the glyph edge and 128 / SDF_PADDING per pixel.
// Where the bundled faces also live on a Debian machine, should the asset root lack them.
constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* SHIPPED_FONT = "Fonts/DejaVuSans.ttf";
constexpr size_t MAX_FONT_BYTES = 32u << 20;
// A glyph bigger than this many em, or with more outline points, is no glyph for a label.
constexpr long MAX_GLYPH_EM = 4;
constexpr short MAX_GLYPH_POINTS = 8192;

std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return why = "not a file", false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return why = "empty or unreadable", false;
    if (size > MAX_FONT_BYTES) return why = fmt::format("larger than {} bytes", MAX_FONT_BYTES), false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return why = "cannot be read", false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (out.empty()) return why = "empty or unreadable", false;
    return true;
}

std::string ResolvePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::path(path).is_absolute()) return fs::exists(path, ec) ? path : std::string();
    for (const std::string& candidate : {Resources::assetRoot() + "/" + path, Resources::assetRoot() + "/" + path + ".ttf"})
        if (fs::is_regular_file(candidate, ec)) return candidate;
    std::string found = Resources::FindFile(path, {".ttf"});
    if (!found.empty()) return found;
    std::string file = fs::path(path).filename().string();
    if (fs::path(file).extension() != ".ttf") file += ".ttf";
    std::string system = std::string(SYSTEM_FONT_DIR) + file;
    return fs::is_regular_file(system, ec) ? system : std::string();
}

[[maybe_unused]] const bool g_registered = [] {
    Resources::RegisterLoader<Font>(
        {".ttf"}, [](const std::string& full, const std::string&) { return Font::Load(full); }, "font");
    return true;
}();
}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::string full = ResolvePath(path);
    auto& cache = Cache();
    if (!full.empty())
        if (auto it = cache.find(full); it != cache.end()) return it->second;
    std::string why = "file not found";
    std::vector<uint8_t> bytes;
    std::shared_ptr<Font> font;
    if (!full.empty() && ReadFile(full, bytes, why)) {
        font = FromMemory(std::move(bytes), std::filesystem::path(full).stem().string());
        if (!font) why = "not a usable TrueType font";
    }
    if (font) {
        cache[full] = font;
        return font;
    }
    Refusals::Note(full.empty() ? path : full, why);
    // The shipped face stands in; if that is what failed, the system's copy of it.
    std::string fallback = std::filesystem::path(path).filename() == std::filesystem::path(SHIPPED_FONT).filename()
                               ? std::string(SYSTEM_FONT_DIR) + "DejaVuSans.ttf"
                               : std::string(SHIPPED_FONT);
    if (full == fallback || path == fallback || full == ResolvePath(fallback)) {
        Log::Errorf("font {}: {}; no font to fall back on", path, why);
        return nullptr;
    }
    Log::Errorf("font {}: {}; using {} instead", path, why, fallback);
    font = Load(fallback);
    if (font && !full.empty()) cache[full] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::weak_ptr<Font> last;
    if (auto f = last.lock()) return f;
    auto f = Load("Fonts/DejaVuSans.ttf");
    last = f;
    return f;
}

std::shared_ptr<Font> Font::DefaultBold() {
    static std::weak_ptr<Font> last;
    if (auto f = last.lock()) return f;
    auto f = Load("Fonts/DejaVuSans-Bold.ttf");
    last = f;
    return f;
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> ttf, std::string name) {
    if (ttf.empty() || ttf.size() > MAX_FONT_BYTES) return nullptr;
    auto face = std::make_unique<Face>();
    face->data = std::move(ttf);
    if (FT_Init_FreeType(&face->library)) return nullptr;
    FT_Int spread = SDF_PADDING;
    FT_Property_Set(face->library, "sdf", "spread", &spread);
    if (FT_New_Memory_Face(face->library, face->data.data(), static_cast<FT_Long>(face->data.size()), 0, &face->face))
        return nullptr;
    FT_Face ft = face->face;
    // Outlines with a Unicode map and a sane em: what every label needs.
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM < 16 || FT_Select_Charmap(ft, FT_ENCODING_UNICODE) ||
        FT_Set_Pixel_Sizes(ft, 0, BAKE_SIZE))
        return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->_name = std::move(name);
    float em = 1.0f / static_cast<float>(ft->units_per_EM);
    f->_ascent = static_cast<float>(ft->ascender) * em;
    f->_descent = static_cast<float>(ft->descender) * em;
    f->_lineGap = std::max(0.0f, static_cast<float>(ft->height - (ft->ascender - ft->descender)) * em);
    f->_scale = em;
    f->_face = std::move(face);
    f->_atlasW = ATLAS_WIDTH;
    f->_atlasH = 256;
    f->_atlas.assign(static_cast<size_t>(f->_atlasW) * f->_atlasH, 0);
    return f;
}

Font::~Font() {
    if (_glTexture && Graphics::active() && _glGeneration == Graphics::contextGeneration()) glDeleteTextures(1, &_glTexture);
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    FT_Face ft = _face->face;
    if (!FT_HAS_KERNING(ft)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(ft, FT_Get_Char_Index(ft, left), FT_Get_Char_Index(ft, right), FT_KERNING_UNSCALED, &k)) return 0;
    return static_cast<float>(k.x) * _scale;
}

const Glyph& Font::GetGlyph(uint32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return it->second;
    Glyph g;
    FT_Face ft = _face->face;
    FT_GlyphSlot slot = ft->glyph;
    const unsigned char* sdf = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    if (!FT_Load_Glyph(ft, FT_Get_Char_Index(ft, cp), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
        g.valid = true;
        g.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f / BAKE_SIZE;
        FT_BBox box{};
        bool drawable = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0 &&
                        slot->outline.n_points <= MAX_GLYPH_POINTS;
        if (drawable) {
            FT_Outline_Get_CBox(&slot->outline, &box);
            const long limit = MAX_GLYPH_EM * BAKE_SIZE * 64;  // 26.6 pixels
            drawable = box.xMax - box.xMin <= limit && box.yMax - box.yMin <= limit && box.xMin > -limit &&
                       box.xMax < limit && box.yMin > -limit && box.yMax < limit;
        }
        if (drawable && !FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
            slot->bitmap.pitch == static_cast<int>(slot->bitmap.width)) {
            sdf = slot->bitmap.buffer;
            w = static_cast<int>(slot->bitmap.width);
            h = static_cast<int>(slot->bitmap.rows);
            xoff = slot->bitmap_left;
            yoff = -slot->bitmap_top;
        }
    }
    if (sdf && w > 0 && h > 0) {
        // Shelf packing; the atlas doubles in height while it can.
        if (_shelfX + w + 1 > _atlasW) {
            _shelfX = 0;
            _shelfY += _shelfH + 1;
            _shelfH = 0;
        }
        while (_shelfY + h + 1 > _atlasH && _atlasH < ATLAS_MAX_HEIGHT) {
            _atlasH *= 2;
            _atlas.resize(static_cast<size_t>(_atlasW) * _atlasH, 0);
        }
        if (w + 1 <= _atlasW && _shelfY + h + 1 <= _atlasH) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&_atlas[static_cast<size_t>(_shelfY + y) * _atlasW + _shelfX], sdf + static_cast<size_t>(y) * w,
                            static_cast<size_t>(w));
            g.atlasX = _shelfX;
            g.atlasY = _shelfY;
            g.width = w;
            g.height = h;
            g.offsetX = static_cast<float>(xoff) / BAKE_SIZE;
            g.offsetY = -static_cast<float>(yoff) / BAKE_SIZE;
            _shelfX += w + 1;
            _shelfH = std::max(_shelfH, h);
            ++_version;
        } else {
            if (!_full) Log::Warningf("font {}: glyph atlas full; further glyphs are not drawn", _name);
            _full = true;
            g.valid = false;
        }
    }
    return _glyphs.emplace(cp, g).first->second;
}

}  // namespace engine
