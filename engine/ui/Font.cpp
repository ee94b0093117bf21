#include "engine/ui/Font.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

#include "engine/core/Refusals.h"

#ifdef HF_FONTS_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#else
// The browser build reads only the faces bundled with its page, with stb's TrueType reader.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
// A glyph bigger than this many em, or with more outline points, is no glyph for a label.
[[maybe_unused]] constexpr long MAX_GLYPH_EM = 4;
[[maybe_unused]] constexpr short MAX_GLYPH_POINTS = 8192;
}  // namespace

// One face's outlines and metrics (em units), and its glyphs as distance fields.
struct Font::Face {
    std::vector<uint8_t> data;
    float ascent = 0, descent = 0, lineGap = 0;
    // A code point baked at `px` pixels per em with SDF_PADDING pixels of distance around it
    // (FreeType's encoding: 128 at the edge, 128 / SDF_PADDING per pixel); the bitmap stays valid
    // until the next Bake. Bake is false when the face cannot load the glyph; a glyph without a
    // drawable outline has no bitmap.
    struct Baked {
        float advance = 0;  // em
        const unsigned char* sdf = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;  // bitmap top left from the pen, pixels, y down
    };
#ifdef HF_FONTS_FREETYPE
    // FreeType checks every table it reads; each face has its own library instance, so faces
    // share no state.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool Open(int px, int pad) {
        if (FT_Init_FreeType(&library)) return false;
        FT_Int spread = pad;
        FT_Property_Set(library, "sdf", "spread", &spread);
        if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face)) return false;
        // Outlines with a Unicode map and a sane em: what every label needs.
        if (!FT_IS_SCALABLE(face) || face->units_per_EM < 16 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) ||
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)))
            return false;
        float em = 1.0f / static_cast<float>(face->units_per_EM);
        ascent = static_cast<float>(face->ascender) * em;
        descent = static_cast<float>(face->descender) * em;
        lineGap = std::max(0.0f, static_cast<float>(face->height - (face->ascender - face->descender)) * em);
        return true;
    }
    float Kerning(uint32_t left, uint32_t right) const {
        if (!FT_HAS_KERNING(face)) return 0;
        FT_Vector k{};
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNSCALED, &k))
            return 0;
        return static_cast<float>(k.x) / static_cast<float>(face->units_per_EM);
    }
    bool Bake(uint32_t cp, int px, Baked& out) {
        FT_GlyphSlot slot = face->glyph;
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, cp), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
        out.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f / static_cast<float>(px);
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0 || slot->outline.n_points > MAX_GLYPH_POINTS)
            return true;
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        const long limit = MAX_GLYPH_EM * px * 64;  // 26.6 pixels
        if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit || box.xMin <= -limit || box.xMax >= limit ||
            box.yMin <= -limit || box.yMax >= limit)
            return true;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
            slot->bitmap.pitch != static_cast<int>(slot->bitmap.width))
            return true;
        out.sdf = slot->bitmap.buffer;
        out.w = static_cast<int>(slot->bitmap.width);
        out.h = static_cast<int>(slot->bitmap.rows);
        out.xoff = slot->bitmap_left;
        out.yoff = -slot->bitmap_top;
        return true;
    }
#else
    stbtt_fontinfo info{};
    float unit = 0;  // em per font unit
    unsigned char* last = nullptr;
    ~Face() { Release(); }
    void Release() {
        if (last) stbtt_FreeSDF(last, nullptr);
        last = nullptr;
    }
    bool Open(int, int) {
        int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        unit = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        ascent = static_cast<float>(asc) * unit;
        descent = static_cast<float>(desc) * unit;
        lineGap = static_cast<float>(gap) * unit;
        return true;
    }
    float Kerning(uint32_t left, uint32_t right) const {
        return static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left), static_cast<int>(right))) * unit;
    }
    bool Bake(uint32_t cp, int px, Baked& out) {
        Release();
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        out.advance = static_cast<float>(adv) * unit;
        float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
        // 128 at the edge and 128 / SDF_PADDING per pixel, as FreeType writes them.
        last = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(cp), SDF_PADDING, 128, 128.0f / SDF_PADDING, &out.w,
                                     &out.h, &out.xoff, &out.yoff);
        out.sdf = last;
        return true;
    }
#endif
};

#ifdef HF_FONTS_FREETYPE
// Bakes queued code points on a thread of its own, with its own face (FreeType faces are not
// shared between threads). A glyph GetGlyph asks for before the worker has started on it is
// taken back and baked where it is asked for, so no one waits behind a long queue.
struct Font::Baker {
    struct Result {
        bool started = false, done = false, valid = false;
        Face::Baked meta;
        std::vector<unsigned char> sdf;
    };
    Face face;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<uint32_t> queue;
    std::unordered_map<uint32_t, Result> results;  // queued, being baked or done
    bool stop = false;
    std::thread thread;

    explicit Baker(const std::vector<uint8_t>& bytes) {
        face.data = bytes;
        if (face.Open(BAKE_SIZE, SDF_PADDING)) thread = std::thread([this] { Run(); });
    }
    ~Baker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }
    bool running() const { return thread.joinable(); }

    void Add(uint32_t cp) {
        if (results.count(cp)) return;
        results.emplace(cp, Result{});
        queue.push_back(cp);
    }
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) return;
            const uint32_t cp = queue.front();
            queue.pop_front();
            results[cp].started = true;
            lock.unlock();
            Face::Baked b;
            const bool ok = face.Bake(cp, BAKE_SIZE, b);
            std::vector<unsigned char> px;
            if (b.sdf && b.w > 0 && b.h > 0) px.assign(b.sdf, b.sdf + static_cast<size_t>(b.w) * b.h);
            b.sdf = nullptr;
            lock.lock();
            Result& r = results[cp];
            r.done = true;
            r.valid = ok;
            r.meta = b;
            r.sdf = std::move(px);
            changed.notify_all();
        }
    }
    // The worker's bake of cp, waited for if it is under way; false when it was never queued or
    // had not started (then it is the caller's to bake).
    bool Take(uint32_t cp, Result& out) {
        std::unique_lock<std::mutex> lock(mutex);
        auto it = results.find(cp);
        if (it == results.end()) return false;
        if (!it->second.started) {
            queue.erase(std::find(queue.begin(), queue.end(), cp));
            results.erase(it);
            return false;
        }
        changed.wait(lock, [&] { return results[cp].done; });
        out = std::move(results[cp]);
        results.erase(cp);
        return true;
    }
};
#else
struct Font::Baker {};
#endif

namespace {
constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_MAX_HEIGHT = 2048;
// Where the bundled faces also live on a Debian machine, should the asset root lack them.
constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* SHIPPED_FONT = "Fonts/DejaVuSans.ttf";
constexpr size_t MAX_FONT_BYTES = 32u << 20;

std::map<std::string, std::shared_ptr<Font>>& Cache() {
    struct Slot {
        std::map<std::string, std::shared_ptr<Font>> cache;
    };
    return Runtime::Get().Service<Slot>().cache;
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
    struct Slot {
        std::weak_ptr<Font> last;
    };
    auto& last = Runtime::Get().Service<Slot>().last;
    if (auto f = last.lock()) return f;
    auto f = Load("Fonts/DejaVuSans.ttf");
    last = f;
    return f;
}

std::shared_ptr<Font> Font::DefaultBold() {
    struct Slot {
        std::weak_ptr<Font> last;
    };
    auto& last = Runtime::Get().Service<Slot>().last;
    if (auto f = last.lock()) return f;
    auto f = Load("Fonts/DejaVuSans-Bold.ttf");
    last = f;
    return f;
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> ttf, std::string name) {
    if (ttf.empty() || ttf.size() > MAX_FONT_BYTES) return nullptr;
    auto face = std::make_unique<Face>();
    face->data = std::move(ttf);
    if (!face->Open(BAKE_SIZE, SDF_PADDING)) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->_name = std::move(name);
    f->_ascent = face->ascent;
    f->_descent = face->descent;
    f->_lineGap = face->lineGap;
    f->_face = std::move(face);
    f->_atlasW = ATLAS_WIDTH;
    f->_atlasH = 256;
    f->_atlas.assign(static_cast<size_t>(f->_atlasW) * f->_atlasH, 0);
    return f;
}

Font::~Font() = default;

void Font::Prefetch(const std::vector<uint32_t>& codepoints) {
#ifdef HF_FONTS_FREETYPE
    if (!_baker) _baker = std::make_unique<Baker>(_face->data);
    if (!_baker->running()) return;
    {
        std::lock_guard<std::mutex> lock(_baker->mutex);
        for (uint32_t cp : codepoints)
            if (!_glyphs.count(cp)) _baker->Add(cp);
    }
    _baker->changed.notify_all();
#else
    (void)codepoints;
#endif
}

float Font::Kerning(uint32_t left, uint32_t right) const { return _face->Kerning(left, right); }

const Glyph& Font::GetGlyph(uint32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return it->second;
    Glyph g;
    Face::Baked baked;
#ifdef HF_FONTS_FREETYPE
    Baker::Result early;
    if (_baker && _baker->Take(cp, early)) {
        g.valid = early.valid;
        baked = early.meta;
        baked.sdf = early.sdf.empty() ? nullptr : early.sdf.data();
    } else
#endif
        g.valid = _face->Bake(cp, BAKE_SIZE, baked);
    g.advance = baked.advance;
    const unsigned char* sdf = baked.sdf;
    const int w = baked.w, h = baked.h, xoff = baked.xoff, yoff = baked.yoff;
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
