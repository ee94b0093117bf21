/*
 * Turns PNG bytes into RGBA pixels. DecodePng first has CheckLayout walk the chunks without
 * decompressing anything, so the dimensions and chunk lengths are known to be within limits before
 * libpng or stb_image, chosen at build time, decodes them. The size and pixel outputs are written
 * only after a full decode; a failure leaves them as they were and puts the reason in why.
 */
#include "detail/PngDecode.h"

#include <fmt/format.h>

#include <cstring>

#ifdef HF_IMAGES_LIBPNG
#include <png.h>
#else
// The browser build reads only the images bundled with its page, with stb's PNG reader.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#endif

namespace engine::detail {

namespace {

// PNG stores its integers big-endian: the bytes 0, 0, 1, 0 give 256. Widening to unsigned before
// the shift keeps a top byte of 128 or more out of a sign bit.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool ValidDepth(int colorType, int depth) {
    switch (colorType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
        case 2: case 4: case 6: return depth == 8 || depth == 16;                            // RGB, grey + alpha, RGBA
        default: return false;
    }
}

// The signature, a well-formed header chunk first, and every chunk inside the data up to IEND.
bool CheckLayout(const uint8_t* b, size_t n, std::string& why) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n > MAX_IMAGE_FILE_BYTES) return why = fmt::format("larger than {} bytes", MAX_IMAGE_FILE_BYTES), false;
    // The signature's 8 bytes plus a header chunk's 25 (length 4, type 4, data 13, checksum 4), so
    // the fixed reads below, up to b[28], stay inside the data.
    if (n < 8 + 25 || std::memcmp(b, SIGNATURE, 8) != 0) return why = "not a PNG image", false;
    if (Be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) return why = "the PNG header chunk is missing", false;
    const uint8_t* h = b + 16;
    uint32_t w = Be32(h), ht = Be32(h + 4);
    if (w == 0 || ht == 0 || w > MAX_IMAGE_SIDE || ht > MAX_IMAGE_SIDE)
        return why = fmt::format("{} x {} pixels (at most {} on a side)", w, ht, MAX_IMAGE_SIDE), false;
    if (!ValidDepth(h[9], h[8]) || h[10] != 0 || h[11] != 0 || h[12] > 1)
        return why = "the PNG header names an unknown pixel format", false;
    size_t at = 8;
    bool data = false;
    while (true) {
        if (n - at < 12) return why = "the PNG ends inside a chunk", false;
        uint32_t len = Be32(b + at);
        // Comparing with what is left, rather than adding len to at, cannot overflow, and it keeps
        // at no greater than n, so n - at never wraps. With n = 100 and at = 33, len may be at
        // most 55.
        if (len > n - at - 12) return why = fmt::format("a PNG chunk claims {} bytes, {} remain", len, n - at - 12), false;
        const uint8_t* type = b + at + 4;
        data = data || std::memcmp(type, "IDAT", 4) == 0;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + static_cast<size_t>(len);
    }
    if (!data) return why = "the PNG has no image data", false;
    return true;
}

}  // namespace

bool DecodePng(const uint8_t* bytes, size_t size, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why) {
    if (!bytes || size == 0) return why = "not a PNG image", false;
    if (!CheckLayout(bytes, size, why)) return false;
#ifdef HF_IMAGES_LIBPNG
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        why = fmt::format("damaged PNG: {}", image.message);
        png_image_free(&image);
        return false;
    }
    // Must be set before the stride and size macros, which read it: at 4 bytes a pixel, a row of
    // 100 pixels gives a stride of 400.
    image.format = PNG_FORMAT_RGBA;
    const size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    std::vector<uint8_t> out(PNG_IMAGE_BUFFER_SIZE(image, stride));
    // A negative stride fills the buffer bottom row first, as textures keep their rows.
    if (!png_image_finish_read(&image, nullptr, out.data(), -static_cast<png_int_32>(stride), nullptr)) {
        why = fmt::format("damaged PNG: {}", image.message);
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba = std::move(out);
    return true;
#else
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load_thread(1);
    // The file size cap in CheckLayout makes the cast to int lossless; the final 4 asks for RGBA
    // whatever channels the file has.
    uint8_t* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!data) {
        why = fmt::format("damaged PNG: {}", stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
#endif
}

}  // namespace engine::detail
