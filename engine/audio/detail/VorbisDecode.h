#pragma once
// Ogg Vorbis decoding from memory: libvorbisfile on the desktop (VorbisDecode.cpp), stb_vorbis in
// the browser, whose sound library has no Vorbis codec (web/VorbisDecode.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

// Refuses a stream's layout before anything is decoded: false with `error` set.
using SoundFormatCheck = bool (*)(int channels, long rate, int64_t frames, std::string& error);

// Interleaved float samples of the first stream; false with `error` set when the bytes are not a
// usable Ogg Vorbis stream or `check` refuses it. Decoding stops at the length `check` allowed.
bool VorbisDecode(const uint8_t* bytes, size_t size, SoundFormatCheck check, std::vector<float>& samples, int& channels,
                  int& rate, std::string& error);

}  // namespace engine::detail
