#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/audio/detail/VorbisDecode.h"
#include "engine/core/Log.h"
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

#ifdef __EMSCRIPTEN__
// The browser's sound-file library has no Vorbis codec: the engine decodes Ogg files itself.
std::shared_ptr<AudioClip> DecodeOgg(const std::string& path) {
    std::vector<int16_t> pcm;
    int channels = 0, rate = 0;
    std::string why;
    if (!detail::DecodeVorbisFile(path, pcm, channels, rate, &why)) {
        Log::Warningf("audio clip {}: cannot read: {}", path, why);
        return nullptr;
    }
    if (channels > 2) {
        // Folded to mono, as for the other formats.
        std::vector<int16_t> mono(pcm.size() / static_cast<size_t>(channels));
        for (size_t f = 0; f < mono.size(); ++f) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += pcm[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            mono[f] = static_cast<int16_t>(sum / channels);
        }
        pcm = std::move(mono);
        channels = 1;
    }
    std::string name = std::filesystem::path(path).stem().string();
    return std::make_shared<AudioClip>(std::move(name), path, std::move(pcm), channels, rate);
}
#endif

std::shared_ptr<AudioClip> Decode(const std::string& path) {
#ifdef __EMSCRIPTEN__
    if (std::filesystem::path(path).extension() == ".ogg") return DecodeOgg(path);
#endif
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        Log::Warningf("audio clip {}: cannot read: {}", path, sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(f);
        Log::Warningf("audio clip {}: not a usable sound (channels {}, rate {})", path, info.channels, info.samplerate);
        return nullptr;
    }
    // Float reads let libsndfile do the format conversion; its own float-to-short path can wrap
    // on hot floating-point files.
    std::vector<float> raw(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    if (got < 0) got = 0;
    raw.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));

    // More than two channels are folded to mono; phones play these sounds in mono or stereo.
    int outChannels = info.channels <= 2 ? info.channels : 1;
    std::vector<int16_t> pcm(static_cast<size_t>(got) * static_cast<size_t>(outChannels));
    auto toShort = [](float v) {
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
    std::string name = std::filesystem::path(path).stem().string();
    return std::make_shared<AudioClip>(std::move(name), path, std::move(pcm), outChannels, info.samplerate);
}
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
    auto clip = Decode(path);
    if (clip) cache.emplace(key, clip);
    return clip;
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
