/*
 * Decodes a Vorbis stream in memory with stb_vorbis. Once the caller's check accepts the layout,
 * blocks of interleaved floats are appended until the reported length is reached or the decoder
 * runs dry. A refused stream takes the same way out, through the close at the end.
 */
#include "detail/VorbisDecode.h"

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace engine::detail {

bool VorbisDecode(const uint8_t* bytes, size_t size, SoundFormatCheck check, std::vector<float>& samples, int& channels,
                  int& rate, std::string& error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &err, nullptr);
    if (!v) {
        error = "cannot read: not a usable Ogg Vorbis stream";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    int64_t frames = stb_vorbis_stream_length_in_samples(v);
    bool ok = check(info.channels, static_cast<long>(info.sample_rate), frames, error);
    if (ok) {
        channels = info.channels;
        rate = static_cast<int>(info.sample_rate);
        std::vector<float> block(static_cast<size_t>(4096 * channels));
        for (int64_t got = 0; got < frames;) {
            // Takes the buffer size in floats but returns frames per channel: a full stereo block
            // is 8192 floats with n at 4096.
            int n = stb_vorbis_get_samples_float_interleaved(v, channels, block.data(), static_cast<int>(block.size()));
            if (n <= 0) break;
            samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(n) * channels);
            got += n;
        }
    }
    stb_vorbis_close(v);
    return ok;
}

}  // namespace engine::detail
