/*
 * Decodes WAV and Ogg Vorbis sounds into 16-bit interleaved PCM and hands them out as shared
 * AudioClip objects. Load looks in a cache kept as a service of the current Runtime, then reads
 * the file and passes its bytes to DecodeBytes, which picks the decoder by signature. FromMemory
 * enters at DecodeBytes and leaves the cache alone, while Create skips decoding altogether. Both
 * decoders deliver float samples, converted in one place, and a refused sound is logged, noted in
 * Refusals and returned as nullptr.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "detail/MemoryFile.h"
#include "detail/VorbisDecode.h"
#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/JsonInput.h"

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    struct Slot {
        std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
    };
    return Runtime::Get().Service<Slot>().cache;
}

// Ids start at 1 and are not handed out again, even after a clip is gone. The OpenAL backend keys
// its device buffers by them, so a repeated id would play another clip's data.
uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
}

// Spellings such as "sfx/../hit.wav" and "hit.wav" resolve to one key and share one clip. If the
// path cannot be resolved, the text as given is the key.
std::string CacheKey(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

// The value is unused; initialising it is what makes the registration run at program start.
const bool g_loader = [] {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"},
                                         [](const std::string& full, const std::string&) { return AudioClip::Load(full); },
                                         "AudioClip");
    return true;
}();

// Longer than any sound effect or music loop the game ships; a header claiming more is refused
// before anything is allocated for it.
constexpr int64_t MAX_SECONDS = 600;
constexpr int MAX_RATE = 192000;
constexpr int MAX_CHANNELS = 8;
constexpr size_t MAX_FILE_BYTES = 64u << 20;
constexpr int64_t BLOCK = 4096;  // frames read at a time

using detail::MemoryFile;

// What a decoder found: interleaved float samples.
struct Decoded {
    std::vector<float> samples;
    int channels = 0, rate = 0;
    std::string error;
};

// Also handed to the Vorbis decoder, so both formats obey the same limits. At 44100 Hz the longest
// accepted sound is 600 * 44100 = 26,460,000 frames.
bool CheckFormat(int channels, long rate, int64_t frames, std::string& error) {
    if (channels < 1 || channels > MAX_CHANNELS || rate < 1 || rate > MAX_RATE || frames < 0)
        return error = fmt::format("not a usable sound (channels {}, rate {})", channels, rate), false;
    if (frames > MAX_SECONDS * rate) return error = fmt::format("{} frames, longer than {} s", frames, MAX_SECONDS), false;
    return true;
}

// WAV through libsndfile, kept to the one container the game ships sound effects in.
Decoded DecodeWav(MemoryFile& mem) {
    Decoded d;
    SF_VIRTUAL_IO io{
        [](void* u) -> sf_count_t { return static_cast<MemoryFile*>(u)->size; },
        [](sf_count_t o, int whence, void* u) -> sf_count_t { return static_cast<MemoryFile*>(u)->Seek(o, whence); },
        [](void* p, sf_count_t n, void* u) -> sf_count_t {
            // A negative count becomes 0 here, because the cast to size_t would turn it into a
            // huge one.
            return static_cast<sf_count_t>(static_cast<MemoryFile*>(u)->Read(p, static_cast<size_t>(std::max<sf_count_t>(n, 0))));
        },
        [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
        [](void* u) -> sf_count_t { return static_cast<MemoryFile*>(u)->pos; }};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!f) {
        // No handle exists after a failed open, so the reason comes from libsndfile's global
        // error, which a null handle selects.
        d.error = fmt::format("cannot read: {}", sf_strerror(nullptr));
        return d;
    }
    // A refused format leaves its reason in d.error and skips the reading, but still reaches
    // sf_close below.
    if (CheckFormat(info.channels, info.samplerate, info.frames, d.error)) {
        d.channels = info.channels;
        d.rate = info.samplerate;
        // Float reads let libsndfile do the format conversion; its own float-to-short path can
        // wrap on hot floating-point files. Blocks, not the header's length: the data may be shorter.
        std::vector<float> block(static_cast<size_t>(BLOCK * info.channels));
        // Counts frames, not single values: 10000 frames arrive as 4096, 4096 and 1808. A read
        // that yields nothing ends the loop early and keeps what was decoded so far.
        for (sf_count_t got = 0; got < info.frames;) {
            sf_count_t n = sf_readf_float(f, block.data(), std::min<sf_count_t>(BLOCK, info.frames - got));
            if (n <= 0) break;
            d.samples.insert(d.samples.end(), block.begin(), block.begin() + static_cast<long>(n * info.channels));
            got += n;
        }
    }
    sf_close(f);
    return d;
}

// Ogg Vorbis (the music): libvorbisfile on the desktop, stb_vorbis in the browser.
Decoded DecodeOgg(const uint8_t* bytes, size_t size) {
    Decoded d;
    detail::VorbisDecode(bytes, size, CheckFormat, d.samples, d.channels, d.rate, d.error);
    return d;
}

// Decodes a clip's bytes: WAV ("RIFF....WAVE") or Ogg ("OggS"), nothing else.
std::shared_ptr<AudioClip> DecodeBytes(const uint8_t* bytes, size_t size, const std::string& label, const std::string& path) {
    MemoryFile mem{bytes, static_cast<int64_t>(size)};
    Decoded d;
    // Bytes 4 to 7 hold the RIFF chunk size, which varies per file, so only the words on either
    // side are compared. The size tests come first to keep memcmp inside the data.
    if (bytes && size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        d = DecodeWav(mem);
    else if (bytes && size >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
        d = DecodeOgg(bytes, size);
    else
        d.error = "not a WAV or Ogg Vorbis file";
    if (!d.error.empty()) {
        Log::Warningf("audio clip {}: {}", label, d.error);
        Refusals::Note(label, d.error);
        return nullptr;
    }
    // More than two channels are folded to mono; phones play these sounds in mono or stereo.
    const size_t ch = static_cast<size_t>(d.channels);
    // Whole frames only; the division drops an incomplete last one.
    const size_t frames = d.samples.size() / ch;
    int outChannels = d.channels <= 2 ? d.channels : 1;
    std::vector<int16_t> pcm(frames * static_cast<size_t>(outChannels));
    // Clamping comes before scaling, since a float outside the int16_t range has no defined
    // conversion. 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16383, the fraction being cut
    // off.
    auto toShort = [](float v) {
        if (!(v == v)) v = 0;  // NaN samples are silence
        v = std::clamp(v, -1.0f, 1.0f);
        return static_cast<int16_t>(v * 32767.0f);
    };
    if (outChannels == d.channels) {
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = toShort(d.samples[i]);
    } else {
        for (size_t fr = 0; fr < frames; ++fr) {
            float sum = 0;
            // The average, not the sum, is stored, so channels that are all at full level do not
            // clip: six samples of 1.0 add up to 6 and are stored as 1.0.
            for (size_t c = 0; c < ch; ++c) sum += d.samples[fr * ch + c];
            pcm[fr] = toShort(sum / static_cast<float>(d.channels));
        }
    }
    // The clip's name is the label without folder and extension: "sfx/hit.wav" becomes "hit".
    // Names given to FromMemory pass through here too, so a last dot and what follows it are cut
    // off.
    std::string name = std::filesystem::path(label).stem().string();
    return std::make_shared<AudioClip>(std::move(name), path, std::move(pcm), outChannels, d.rate);
}

std::shared_ptr<AudioClip> DecodeFile(const std::string& path) {
    std::string bytes, why;
    if (!json_input::ReadFileText(path, MAX_FILE_BYTES, bytes, why)) {
        Log::Warningf("audio clip {}", why);
        Refusals::Note(path, why);
        return nullptr;
    }
    return DecodeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path, path);
}
}  // namespace

// Channels and frequency are raised to at least 1 because samples() and length() divide by them.
AudioClip::AudioClip(std::string name, std::string path, std::vector<int16_t> data, int channels, int frequency)
    : _name(std::move(name)), _path(std::move(path)), _data(std::move(data)), _channels(std::max(channels, 1)),
      _frequency(std::max(frequency, 1)), _id(NextId()) {}

// Counts frames, not stored values: 88200 values in stereo are 44100 samples, which length() turns
// into 1 second at 44100 Hz.
int AudioClip::samples() const { return static_cast<int>(_data.size() / static_cast<size_t>(_channels)); }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(_frequency); }

// Repeated loads share one clip, which the cache keeps alive until ClearCache. Failures are not
// stored, so the next call reads the file again.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::string key = CacheKey(path);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto clip = DecodeFile(path);
    if (clip) cache.emplace(key, clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(const uint8_t* bytes, size_t size, const std::string& name) {
    return DecodeBytes(bytes, size, name, std::string());
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& resourcePath) {
    std::string file = Resources::FindFile(resourcePath, {".wav", ".ogg"});
    return file.empty() ? nullptr : Load(file);
}

// Takes the samples as they are, interleaved by channel, without the limits that decoded files
// must meet.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels, int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::string(), std::move(samples), channels, frequency);
}

// Clips still held elsewhere live on; loading their path again decodes a second clip with a new
// id.
void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
