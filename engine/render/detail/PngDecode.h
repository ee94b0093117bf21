#pragma once
// PNG decoding for textures: the header and the chunk layout are checked against the data and a
// size cap before libpng decodes anything. PNG is the one image format the game reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

constexpr int MAX_IMAGE_SIDE = 4096;
constexpr size_t MAX_IMAGE_FILE_BYTES = 32u << 20;

// RGBA8 pixels, rows bottom first. False with `why` set when the bytes are not a usable PNG.
bool DecodePng(const uint8_t* bytes, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string& why);

}  // namespace engine::detail
