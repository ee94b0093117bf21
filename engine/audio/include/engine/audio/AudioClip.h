#pragma once
// AudioClip: decoded PCM (16-bit, mono or stereo) of a WAV or OGG file, shared by everything that plays it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Decodes the file at `path` once; later loads of the same path share the clip. nullptr with a
    // warning when the file cannot be read or decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // The clip at an asset path without extension ("SE/hit"), found as Resources finds files;
    // nullptr without a message when there is none. Resources::Load<AudioClip> works as well.
    static std::shared_ptr<AudioClip> LoadResource(const std::string& resourcePath);
    // Decodes a file's bytes held in memory (not cached); nullptr with a warning when they are not
    // a usable sound. `name` names it in messages.
    static std::shared_ptr<AudioClip> FromMemory(const uint8_t* bytes, size_t size, const std::string& name);
    // A clip from samples in memory (interleaved when stereo).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels, int frequency);
    // Forgets every cached clip; clips still held elsewhere stay valid.
    static void ClearCache();

    const std::string& name() const { return _name; }
    const std::string& path() const { return _path; }
    float length() const;                     // seconds
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    int samples() const;                      // frames per channel
    const std::vector<int16_t>& data() const { return _data; }
    // Process-unique id (backends key their buffers by it).
    uint64_t id() const { return _id; }

    AudioClip(std::string name, std::string path, std::vector<int16_t> data, int channels, int frequency);

private:
    std::string _name;
    std::string _path;
    std::vector<int16_t> _data;
    int _channels;
    int _frequency;
    uint64_t _id;
};

}  // namespace engine
