// gen-sounds: synthesises the game's sound set into <assets>/Resources/{SE,BGM}.
// Everything is computed from fixed numbers and a fixed noise seed, so a run rewrites the same
// files. Usage: gen-sounds [assets-dir]   (default: assets)
//
// The set is meant to sit together softly: one-shots start and end at silence, loops are periodic
// over their length (tones at whole-hertz frequencies, noise cross-faded over the seam), and every
// sound is levelled by loudness for its role, its peak well below clipping.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979323846;
using Buf = std::vector<float>;

size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * RATE)); }
double T(size_t i) { return static_cast<double>(i) / RATE; }
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

class Noise {
public:
    explicit Noise(uint32_t seed) : _s(seed) {}
    float Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return static_cast<float>(_s) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t _s;
};

struct OnePole {
    explicit OnePole(double cutoff) : a(static_cast<float>(1.0 - std::exp(-2.0 * PI * cutoff / RATE))) {}
    float operator()(float x) { return y += a * (x - y); }
    float a, y = 0;
};

// Noise between two corner frequencies (difference of two one-pole lowpasses).
Buf BandNoise(size_t n, double low, double high, uint32_t seed) {
    Noise rng(seed);
    OnePole lo(low), hi(high);
    Buf b(n);
    for (size_t i = 0; i < n; ++i) {
        float x = rng.Next();
        b[i] = hi(x) - lo(x);
    }
    return b;
}

// Loudness by RMS (dBFS), the way sounds are heard side by side; the peak stays at or below `maxPeak`.
void Level(Buf& b, double rmsDb, float maxPeak) {
    double sum = 0;
    float m = 0;
    for (float v : b) {
        sum += static_cast<double>(v) * v;
        m = std::max(m, std::fabs(v));
    }
    if (sum <= 0) return;
    double rms = std::sqrt(sum / static_cast<double>(b.size()));
    double gain = std::pow(10.0, rmsDb / 20.0) / rms;
    gain = std::min(gain, static_cast<double>(maxPeak / m));
    for (float& v : b) v = static_cast<float>(v * gain);
}

// Raised-cosine ramps at both ends, so a one-shot starts and stops at silence.
void FadeEdges(Buf& b, double inSeconds, double outSeconds) {
    size_t in = std::min(Samples(inSeconds), b.size()), out = std::min(Samples(outSeconds), b.size());
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(in)));
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(out)));
}

// `b` holds length + overlap samples; its tail is cross-faded into its head and cut off, so the
// result runs on into its own start without a seam.
void CloseLoop(Buf& b, size_t length) {
    size_t overlap = b.size() - length;
    for (size_t i = 0; i < overlap; ++i) {
        double w = static_cast<double>(i) / static_cast<double>(overlap);
        float gIn = static_cast<float>(std::sin(0.5 * PI * w)), gOut = static_cast<float>(std::cos(0.5 * PI * w));
        b[i] = b[i] * gIn + b[length + i] * gOut;
    }
    b.resize(length);
}

void SoftClip(Buf& b, float drive) {
    for (float& v : b) v = std::tanh(drive * v) / std::tanh(drive);
}

// Adds a note at `start` into a looped buffer (wrapping past its end) or a plain one (cut at its end).
void AddNote(Buf& b, double start, double length, bool wrap, const std::function<float(double)>& voice) {
    size_t s0 = Samples(start), n = Samples(length);
    for (size_t i = 0; i < n; ++i) {
        size_t k = s0 + i;
        if (k >= b.size()) {
            if (!wrap) break;
            k %= b.size();
        }
        b[k] += voice(T(i));
    }
}

float Env(double t, double attack, double decay) {
    double a = attack > 0 ? std::min(t / attack, 1.0) : 1.0;
    return static_cast<float>(a * std::exp(-t / decay));
}

// A soft mallet: fundamental with a quickly fading fourth partial.
std::function<float(double)> Mallet(double f, float amp, double decay) {
    return [=](double t) {
        double s = std::sin(2 * PI * f * t) + 0.22 * std::sin(2 * PI * 4.0 * f * t) * std::exp(-t / 0.04) +
                   0.12 * std::sin(2 * PI * 2.0 * f * t) * std::exp(-t / (decay * 0.5));
        return amp * Env(t, 0.003, decay) * static_cast<float>(s);
    };
}

// A bell: sine partials at bell-like ratios.
std::function<float(double)> Bell(double f, float amp, double decay) {
    return [=](double t) {
        double s = std::sin(2 * PI * f * t) + 0.35 * std::sin(2 * PI * 2.0 * f * t) * std::exp(-t / (decay * 0.6)) +
                   0.12 * std::sin(2 * PI * 3.01 * f * t) * std::exp(-t / (decay * 0.3));
        return amp * Env(t, 0.002, decay) * static_cast<float>(s);
    };
}

// ---- the sounds ------------------------------------------------------------------------------

Buf Hit() {
    Buf b(Samples(0.38));
    double phase = 0;
    Buf click = BandNoise(b.size(), 80, 900, 11);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double f = 52 + 105 * std::exp(-t / 0.035);
        phase += 2 * PI * f / RATE;
        double body = std::sin(phase) * std::exp(-t / 0.085);
        b[i] = static_cast<float>(body + 0.7 * click[i] * std::exp(-t / 0.012));
    }
    SoftClip(b, 1.4f);
    FadeEdges(b, 0.002, 0.05);
    Level(b, -16, 0.8f);
    return b;
}

Buf HitMetal() {
    Buf b(Samples(0.7));
    const double base = 610;
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double amps[] = {1.0, 0.55, 0.3, 0.16};
    const double decays[] = {0.24, 0.14, 0.08, 0.045};
    Buf tick = BandNoise(b.size(), 1500, 6000, 23);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i), s = 0;
        for (int p = 0; p < 4; ++p) s += amps[p] * std::sin(2 * PI * base * ratios[p] * t) * std::exp(-t / decays[p]);
        b[i] = static_cast<float>(s + 2.0 * tick[i] * std::exp(-t / 0.004));
    }
    FadeEdges(b, 0.001, 0.08);
    Level(b, -21, 0.6f);
    return b;
}

Buf HayPop() {
    Buf b(Samples(0.15));
    Buf puff = BandNoise(b.size(), 300, 2500, 37);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double f = 430 + 320 * std::exp(-t / 0.025);
        phase += 2 * PI * f / RATE;
        double s = (std::sin(phase) + 0.18 * std::sin(2 * phase)) * Env(t, 0.003, 0.035);
        b[i] = static_cast<float>(s + 0.9 * puff[i] * std::exp(-t / 0.01));
    }
    FadeEdges(b, 0.002, 0.03);
    Level(b, -18, 0.65f);
    return b;
}

Buf SolveChime() {
    Buf b(Samples(1.0));
    AddNote(b, 0.0, 1.0, false, Bell(Midi(88), 0.6f, 0.32));   // E6
    AddNote(b, 0.09, 0.91, false, Bell(Midi(95), 0.5f, 0.34)); // B6
    FadeEdges(b, 0.002, 0.12);
    Level(b, -18, 0.6f);
    return b;
}

Buf LevelClear() {
    Buf b(Samples(2.1));
    const int arp[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) AddNote(b, 0.12 * i, 0.9, false, Mallet(Midi(arp[i]), 0.5f, 0.28));
    for (int n : {72, 76, 79, 84}) AddNote(b, 0.56, 1.54, false, Mallet(Midi(n), 0.32f, 0.55));
    AddNote(b, 0.56, 1.54, false, Mallet(Midi(48), 0.35f, 0.6));  // C3 under the chord
    for (int i = 0; i < 3; ++i) AddNote(b, 0.62 + 0.07 * i, 1.2, false, Bell(Midi(91 + 5 * i), 0.12f, 0.3));  // G6 C7 F7 sparkle
    FadeEdges(b, 0.002, 0.3);
    Level(b, -17, 0.75f);
    return b;
}

Buf CommonButton() {
    Buf b(Samples(0.07));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        phase += 2 * PI * (1000 + 300 * std::exp(-t / 0.01)) / RATE;
        b[i] = static_cast<float>(std::sin(phase) * Env(t, 0.001, 0.014));
    }
    FadeEdges(b, 0.001, 0.015);
    Level(b, -20, 0.45f);
    return b;
}

// The mower's engine: whole-hertz harmonics with a whole-hertz putter, so one second repeats exactly.
float Engine(double t, double f0, double phase) {
    double s = 0;
    for (int h = 1; h <= 6; ++h) s += std::sin(h * phase + 0.7 * h) / std::pow(h, 1.3);
    double putter = 1.0 - 0.28 * (0.5 + 0.5 * std::sin(2 * PI * 12 * t));
    (void)f0;
    return static_cast<float>(s * putter);
}

Buf MowerHum() {
    const size_t length = Samples(1.0), overlap = Samples(0.1);
    Buf b(length + overlap);
    Buf rumble = BandNoise(b.size(), 60, 500, 41);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        b[i] = Engine(t, 96, 2 * PI * 96 * t) + 0.9f * rumble[i];
    }
    CloseLoop(b, length);
    SoftClip(b, 1.2f);
    Level(b, -22, 0.5f);
    return b;
}

Buf MowerDrive() {
    Buf b(Samples(1.8));
    Buf rumble = BandNoise(b.size(), 60, 500, 43);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double f = 96 - 30 * std::exp(-t / 0.12);  // revs up as it sets off
        phase += 2 * PI * f / RATE;
        double level = std::min(t / 0.08, 1.0) * (t > 1.1 ? std::exp(-(t - 1.1) / 0.22) : 1.0);
        b[i] = static_cast<float>(level) * (Engine(t, f, phase) + 0.9f * rumble[i]);
    }
    SoftClip(b, 1.2f);
    FadeEdges(b, 0.003, 0.15);
    Level(b, -21, 0.5f);
    return b;
}

Buf CutWhirr() {
    const size_t length = Samples(1.0), overlap = Samples(0.12);
    Buf b(length + overlap);
    Buf grass = BandNoise(b.size(), 600, 2200, 53);
    OnePole smooth(3000);
    for (float& v : grass) v = smooth(v);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double blades = 0.55 + 0.45 * std::pow(0.5 + 0.5 * std::sin(2 * PI * 25 * t), 2.0);  // 25 blade passes a second
        double whine = 0.08 * std::sin(2 * PI * 880 * t) + 0.04 * std::sin(2 * PI * 1320 * t);
        b[i] = static_cast<float>(grass[i] * 2.2 * blades + whine);
    }
    CloseLoop(b, length);
    Level(b, -24, 0.4f);
    return b;
}

// 8 bars of 4 beats at 96 bpm: exactly 20 s. Notes that ring past the end wrap to the start, so the
// loop has no seam.
Buf Home() {
    const double beat = 60.0 / 96.0, bar = 4 * beat;
    Buf b(Samples(8 * bar));
    struct Chord {
        int bass;
        int pad[3];
    };
    const Chord chords[8] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}},
                             {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}};
    // Eighth notes per bar on the major pentatonic; 0 is a rest.
    const int melody[8][8] = {{76, 0, 79, 0, 81, 79, 76, 0}, {72, 0, 76, 0, 74, 72, 69, 0},
                              {69, 0, 72, 0, 74, 0, 72, 69}, {67, 0, 69, 0, 74, 0, 0, 0},
                              {76, 79, 81, 0, 84, 0, 81, 79}, {76, 0, 74, 76, 72, 0, 69, 0},
                              {69, 72, 74, 0, 76, 0, 74, 72}, {74, 0, 0, 72, 74, 0, 67, 0}};
    for (int m = 0; m < 8; ++m) {
        double t0 = m * bar;
        for (int n : chords[m].pad)
            AddNote(b, t0, bar + 0.6, true, [f = Midi(n)](double t) {
                double env = std::min(t / 0.45, 1.0) * (t > 2.5 ? std::exp(-(t - 2.5) / 0.25) : 1.0);
                return static_cast<float>(0.07 * env * (std::sin(2 * PI * f * t) + 0.25 * std::sin(4 * PI * f * t)));
            });
        for (int k : {0, 2}) AddNote(b, t0 + k * beat, 1.2, true, Mallet(Midi(chords[m].bass), 0.32f, 0.32));
        for (int e = 0; e < 8; ++e)
            if (int n = melody[m][e]) AddNote(b, t0 + e * beat / 2, 1.0, true, Mallet(Midi(n), 0.2f, 0.22));
    }
    // A quiet shaker on the off-beats.
    Buf shaker = BandNoise(Samples(0.06), 5000, 9000, 61);
    for (int i = 0; i < 32; ++i)
        AddNote(b, i * beat + beat / 2, 0.06, true,
                [&shaker](double t) { return 0.35f * shaker[std::min(static_cast<size_t>(t * RATE), shaker.size() - 1)] * Env(t, 0.002, 0.015); });
    Level(b, -21, 0.6f);
    return b;
}

// ---- output ----------------------------------------------------------------------------------

// The Ogg writer picks a random stream serial number; a fixed one (with each page's checksum
// recomputed) keeps the file byte-for-byte the same from run to run.
bool FixOggSerial(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> d;
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) d.insert(d.end(), chunk, chunk + n);
    std::fclose(f);
    auto crc32 = [](const unsigned char* p, size_t n) {
        uint32_t c = 0;
        for (size_t i = 0; i < n; ++i) {
            c ^= static_cast<uint32_t>(p[i]) << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04c11db7u : c << 1;
        }
        return c;
    };
    for (size_t at = 0; at + 27 <= d.size();) {
        if (d[at] != 'O' || d[at + 1] != 'g' || d[at + 2] != 'g' || d[at + 3] != 'S') return false;
        size_t segments = d[at + 26], size = 27 + segments;
        if (at + size > d.size()) return false;
        for (size_t i = 0; i < segments; ++i) size += d[at + 27 + i];
        if (at + size > d.size()) return false;
        const unsigned char serial[4] = {0x48, 0x46, 0x42, 0x47};
        std::copy(serial, serial + 4, d.begin() + static_cast<long>(at + 14));
        std::fill(d.begin() + static_cast<long>(at + 22), d.begin() + static_cast<long>(at + 26), 0);
        uint32_t c = crc32(&d[at], size);
        for (int i = 0; i < 4; ++i) d[at + 22 + static_cast<size_t>(i)] = static_cast<unsigned char>(c >> (8 * i));
        at += size;
    }
    f = std::fopen(path.string().c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(d.data(), 1, d.size(), f) == d.size();
    return std::fclose(f) == 0 && ok;
}

bool Write(const std::filesystem::path& path, const Buf& b, bool ogg) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = RATE;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "gen-sounds: cannot write %s: %s\n", path.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    if (ogg) {
        double quality = 0.5;
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_count_t wrote = sf_writef_float(f, b.data(), static_cast<sf_count_t>(b.size()));
    sf_close(f);
    if (ogg && !FixOggSerial(path)) {
        std::fprintf(stderr, "gen-sounds: %s is not the Ogg file expected\n", path.string().c_str());
        return false;
    }
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    std::printf("%-34s %5.2f s  peak %.2f\n", path.string().c_str(), static_cast<double>(b.size()) / RATE, static_cast<double>(peak));
    return wrote == static_cast<sf_count_t>(b.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = argc > 1 ? argv[1] : "assets";
    if (argc > 2 || (argc > 1 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: gen-sounds [assets-dir]\n");
        return 2;
    }
    std::filesystem::path se = root / "Resources" / "SE", bgm = root / "Resources" / "BGM";
    struct Item {
        std::filesystem::path path;
        Buf (*make)();
        bool ogg;
    };
    const Item items[] = {
        {se / "hit.wav", Hit, false},
        {se / "hit_metal.wav", HitMetal, false},
        {se / "mower_drive.wav", MowerDrive, false},
        {se / "mower_hum.wav", MowerHum, false},
        {se / "cut_whirr.wav", CutWhirr, false},
        {se / "hay_pop.wav", HayPop, false},
        {se / "solve_chime.wav", SolveChime, false},
        {se / "level_clear.wav", LevelClear, false},
        {se / "common_button.wav", CommonButton, false},
        {bgm / "home.ogg", Home, true},
    };
    bool ok = true;
    for (const Item& it : items) ok = Write(it.path, it.make(), it.ogg) && ok;
    return ok ? 0 : 1;
}
