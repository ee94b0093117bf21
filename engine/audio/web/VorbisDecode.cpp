#include "engine/audio/detail/VorbisDecode.h"

#include <cstdlib>

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine::detail {

bool DecodeVorbisFile(const std::string& path, std::vector<int16_t>& pcm, int& channels, int& rate, std::string* error) {
    short* out = nullptr;
    int n = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &out);
    if (n < 0 || !out || channels < 1 || rate < 1) {
        std::free(out);
        if (error) *error = "not a readable Ogg Vorbis file";
        return false;
    }
    pcm.assign(out, out + static_cast<size_t>(n) * static_cast<size_t>(channels));
    std::free(out);
    return true;
}

}  // namespace engine::detail
