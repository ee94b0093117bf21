#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
}

std::string CacheKey(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

const bool g_loader = [] {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"},
                                         [](const std::string& full, const std::string&) { return AudioClip::Load(full); },
                                         "AudioClip");
    return true;
}();

// Longer than any sound effect or music loop the game ships; a header claiming more is refused
// before anything is allocated for it.
constexpr sf_count_t MAX_SECONDS = 600;
constexpr int MAX_RATE = 192000;

// Decodes an open file and closes it; `label` names it in messages.
std::shared_ptr<AudioClip> Decode(SNDFILE* f, const SF_INFO& info, const std::string& label, const std::string& path) {
    auto refuse = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        sf_close(f);
        Log::Warningf("audio clip {}: {}", label, why);
        Refusals::Note(label, why);
        return nullptr;
    };
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1 || info.samplerate > MAX_RATE || info.frames < 0)
        return refuse(fmt::format("not a usable sound (channels {}, rate {})", info.channels, info.samplerate));
    if (info.frames > MAX_SECONDS * info.samplerate)
        return refuse(fmt::format("{} frames, longer than {} s", info.frames, MAX_SECONDS));
    // Float reads let libsndfile do the format conversion; its own float-to-short path can wrap
    // on hot floating-point files. Blocks, not the header's length: the data may be shorter.
    const size_t ch = static_cast<size_t>(info.channels);
    std::vector<float> raw;
    std::vector<float> block(4096 * ch);
    sf_count_t got = 0;
    while (got < info.frames) {
        sf_count_t n = sf_readf_float(f, block.data(), std::min<sf_count_t>(4096, info.frames - got));
        if (n <= 0) break;
        raw.insert(raw.end(), block.begin(), block.begin() + static_cast<long>(static_cast<size_t>(n) * ch));
        got += n;
    }
    sf_close(f);

    // More than two channels are folded to mono; phones play these sounds in mono or stereo.
    int outChannels = info.channels <= 2 ? info.channels : 1;
    std::vector<int16_t> pcm(static_cast<size_t>(got) * static_cast<size_t>(outChannels));
    auto toShort = [](float v) {
        if (!(v == v)) v = 0;  // NaN samples are silence
        v = std::clamp(v, -1.0f, 1.0f);
        return static_cast<int16_t>(v * 32767.0f);
    };
    if (outChannels == info.channels) {
        for (size_t i = 0; i < raw.size(); ++i) pcm[i] = toShort(raw[i]);
    } else {
        for (sf_count_t fr = 0; fr < got; ++fr) {
            float sum = 0;
            for (int c = 0; c < info.channels; ++c) sum += raw[static_cast<size_t>(fr * info.channels + c)];
            pcm[static_cast<size_t>(fr)] = toShort(sum / static_cast<float>(info.channels));
        }
    }
    std::string name = std::filesystem::path(label).stem().string();
    return std::make_shared<AudioClip>(std::move(name), path, std::move(pcm), outChannels, info.samplerate);
}

std::shared_ptr<AudioClip> DecodeFile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        std::string why = fmt::format("cannot read: {}", sf_strerror(nullptr));
        Log::Warningf("audio clip {}: {}", path, why);
        Refusals::Note(path, why);
        return nullptr;
    }
    return Decode(f, info, path, path);
}

// libsndfile reads a clip in memory through these.
struct MemoryFile {
    const uint8_t* data;
    sf_count_t size;
    sf_count_t pos = 0;
};
sf_count_t MemLength(void* u) { return static_cast<MemoryFile*>(u)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* u) {
    auto* m = static_cast<MemoryFile*>(u);
    sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    if (offset > m->size || offset < -m->size) return -1;
    sf_count_t to = base + offset;
    if (to < 0 || to > m->size) return -1;
    m->pos = to;
    return to;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* u) {
    auto* m = static_cast<MemoryFile*>(u);
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->size - m->pos));
    if (n > 0) std::memcpy(ptr, m->data + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* u) { return static_cast<MemoryFile*>(u)->pos; }
}  // namespace

AudioClip::AudioClip(std::string name, std::string path, std::vector<int16_t> data, int channels, int frequency)
    : _name(std::move(name)), _path(std::move(path)), _data(std::move(data)), _channels(std::max(channels, 1)),
      _frequency(std::max(frequency, 1)), _id(NextId()) {}

int AudioClip::samples() const { return static_cast<int>(_data.size() / static_cast<size_t>(_channels)); }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(_frequency); }

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::string key = CacheKey(path);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto clip = DecodeFile(path);
    if (clip) cache.emplace(key, clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(const uint8_t* bytes, size_t size, const std::string& name) {
    MemoryFile mem{bytes, static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!f) {
        std::string why = fmt::format("cannot read: {}", sf_strerror(nullptr));
        Log::Warningf("audio clip {}: {}", name, why);
        Refusals::Note(name, why);
        return nullptr;
    }
    return Decode(f, info, name, std::string());
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& resourcePath) {
    std::string file = Resources::FindFile(resourcePath, {".wav", ".ogg"});
    return file.empty() ? nullptr : Load(file);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels, int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::string(), std::move(samples), channels, frequency);
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
