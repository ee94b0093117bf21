/*
 * Decodes a Vorbis stream held in memory through libvorbisfile, whose callbacks read from a
 * MemoryFile local to the call. The caller's check sees the layout before any sample is decoded,
 * and its verdict becomes the result. Decoding then appends interleaved floats up to the length
 * the stream reported.
 */
#include "detail/VorbisDecode.h"

#include <vorbis/vorbisfile.h>

#include "detail/MemoryFile.h"

namespace engine::detail {

bool VorbisDecode(const uint8_t* bytes, size_t size, SoundFormatCheck check, std::vector<float>& samples, int& channels,
                  int& rate, std::string& error) {
    MemoryFile mem{bytes, static_cast<int64_t>(size)};
    // Read answers in whole items, as fread does, hence the division by sz. With no close
    // callback, ov_clear leaves the MemoryFile alone.
    ov_callbacks cb{
        [](void* p, size_t sz, size_t n, void* u) { return sz ? static_cast<MemoryFile*>(u)->Read(p, sz * n) / sz : 0; },
        [](void* u, ogg_int64_t o, int whence) { return static_cast<MemoryFile*>(u)->Seek(o, whence) < 0 ? -1 : 0; },
        nullptr,
        [](void* u) { return static_cast<long>(static_cast<MemoryFile*>(u)->pos); }};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) {
        error = "cannot read: not a usable Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    ogg_int64_t frames = ov_pcm_total(&vf, -1);
    bool ok = vi && check(vi->channels, vi->rate, frames < 0 ? 0 : frames, error);
    if (!vi) error = "cannot read: no stream information";
    if (ok) {
        channels = vi->channels;
        rate = static_cast<int>(vi->rate);
        // The check allowed this many frames (a stream's total can be unknown or understated).
        const int64_t cap = (frames < 0 ? 0 : frames) * channels;
        int section = 0;
        float** pcm = nullptr;
        // The cap counts floats, not frames: 1000 stereo frames give 2000. Whatever samples
        // already holds counts too, so it must come in empty.
        while (static_cast<int64_t>(samples.size()) < cap) {
            long n = ov_read_float(&vf, &pcm, 4096, &section);
            if (n <= 0) break;
            // Later links of a chained stream may differ; only the first one's layout is kept.
            const vorbis_info* now = ov_info(&vf, section);
            if (!now || now->channels != channels) break;
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
        }
        // The last block is appended whole and can run past the cap.
        if (static_cast<int64_t>(samples.size()) > cap) samples.resize(static_cast<size_t>(cap));
    }
    ov_clear(&vf);
    return ok;
}

}  // namespace engine::detail
