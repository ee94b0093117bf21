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

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct Font::Face {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
};

namespace {
constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_MAX_HEIGHT = 2048;
// Distance-field value at the glyph edge, and per pixel of distance at the bake size.
constexpr unsigned char ON_EDGE = 128;
constexpr float DIST_PER_PIXEL = 128.0f / Font::SDF_PADDING;
// Where the bundled faces also live on a Debian machine, should the asset root lack them.
constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !out.empty();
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
    if (full.empty()) {
        Log::Errorf("font {}: file not found", path);
        return nullptr;
    }
    auto& cache = Cache();
    if (auto it = cache.find(full); it != cache.end()) return it->second;
    std::vector<uint8_t> bytes;
    if (!ReadFile(full, bytes)) {
        Log::Errorf("font {}: cannot read {}", path, full);
        return nullptr;
    }
    auto font = FromMemory(std::move(bytes), std::filesystem::path(full).stem().string());
    if (!font) {
        Log::Errorf("font {}: not a TrueType font", full);
        return nullptr;
    }
    cache[full] = font;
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
    auto face = std::make_unique<Face>();
    face->data = std::move(ttf);
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->_name = std::move(name);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    float em = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    f->_ascent = asc * em;
    f->_descent = desc * em;
    f->_lineGap = gap * em;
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
    return stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left), static_cast<int>(right)) * _scale;
}

const Glyph& Font::GetGlyph(uint32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return it->second;
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&_face->info, static_cast<int>(cp), &adv, &lsb);
    g.advance = adv * _scale;
    g.valid = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    float bake = stbtt_ScaleForMappingEmToPixels(&_face->info, static_cast<float>(BAKE_SIZE));
    unsigned char* sdf = stbtt_GetCodepointSDF(&_face->info, bake, static_cast<int>(cp), SDF_PADDING, ON_EDGE,
                                               DIST_PER_PIXEL, &w, &h, &xoff, &yoff);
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
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return _glyphs.emplace(cp, g).first->second;
}

}  // namespace engine
