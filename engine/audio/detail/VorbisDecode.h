#pragma once
// Ogg Vorbis files decoded by the engine itself, where the sound-file library has no codecs
// (the browser build).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

// Interleaved 16-bit samples; false (and *error) when the file is not readable Ogg Vorbis.
bool DecodeVorbisFile(const std::string& path, std::vector<int16_t>& pcm, int& channels, int& rate, std::string* error);

}  // namespace engine::detail
