#pragma once
// A clip's bytes in memory, read through a cursor by the sound decoders' callbacks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine::detail {

struct MemoryFile {
    const uint8_t* data;
    int64_t size;
    int64_t pos = 0;
    size_t Read(void* ptr, size_t bytes) {
        int64_t n = std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(bytes), size - pos));
        if (n > 0) std::memcpy(ptr, data + pos, static_cast<size_t>(n));
        pos += n;
        return static_cast<size_t>(n);
    }
    // -1 (and the cursor unchanged) for a place outside the bytes.
    int64_t Seek(int64_t offset, int whence) {
        int64_t base = whence == SEEK_CUR ? pos : whence == SEEK_END ? size : 0;
        if (offset > size || offset < -size || base + offset < 0 || base + offset > size) return -1;
        return pos = base + offset;
    }
};

}  // namespace engine::detail
