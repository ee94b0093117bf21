#pragma once
// The next mip level of an 8-bit image, worked out on the CPU.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

// Level n + 1 of a w x h image (power-of-two sides, `bpp` bytes a texel, rows in order) into
// `out`, max(1, w / 2) x max(1, h / 2): each texel is the mean of its two parents across, then of
// those two down, each mean rounding halves up; what a bilinear blit halfway between texels gives.
void HalveLevel(const std::vector<uint8_t>& in, int w, int h, size_t bpp, std::vector<uint8_t>& out);

}  // namespace engine::detail
