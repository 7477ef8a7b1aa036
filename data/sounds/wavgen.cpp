// Makes the program's three sound effects from scratch, as 16-bit PCM mono
// wave files at 22050 samples per second:
//   rifle.wav - a rifle shot: a sharp crack, a low boom and a short echo;
//   hole.wav  - a bullet punching through paper: a dry tick and a papery tear;
//   glass.wav - breaking glass: a crash of noise and many ringing shards.
// Usage: wavgen OUTPUT_FOLDER
// Everything is synthesised from a fixed-seed noise source, so every build
// writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;

// xorshift32: small, fast and the same on every platform.
struct noise {
    std::uint32_t s;
    explicit noise(std::uint32_t seed) : s(seed) {}
    double next() {  // uniform in [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s >> 8) * (2.0 / 16777216.0) - 1.0;
    }
    double uniform(double lo, double hi) { return lo + (next() + 1.0) * 0.5 * (hi - lo); }
};

// One-pole low-pass filter.
struct lowpass {
    double a, y = 0;
    explicit lowpass(double cutoff_hz) : a(1.0 - std::exp(-2.0 * pi * cutoff_hz / rate)) {}
    double operator()(double x) { return y += a * (x - y); }
};

// Two-pole resonator: rings at `freq` for about `decay_s` seconds; a unit
// impulse makes a ring of about unit height.
struct resonator {
    double b0, b1, b2, y1 = 0, y2 = 0;
    resonator(double freq, double decay_s) {
        const double r = std::exp(-1.0 / (decay_s * rate));
        const double w = 2.0 * pi * freq / rate;
        b0 = std::sin(w);
        b1 = 2.0 * r * std::cos(w);
        b2 = -r * r;
    }
    double operator()(double x) {
        const double y = b0 * x + b1 * y1 + b2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

std::vector<double> samples(double seconds) { return std::vector<double>(std::size_t(seconds * rate), 0.0); }

// Scales to a peak of `peak` and fades the last few milliseconds to silence.
void finish(std::vector<double>& v, double peak) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    if (m > 0)
        for (double& x : v) x *= peak / m;
    const std::size_t fade = std::min<std::size_t>(v.size(), rate / 100);
    for (std::size_t i = 0; i < fade; ++i) v[v.size() - 1 - i] *= double(i) / fade;
}

std::vector<double> rifle_shot() {
    auto v = samples(0.9);
    noise n(0x5eed0001u);
    lowpass boom_lp(180.0), body_lp(1800.0);
    resonator thump(62.0, 0.12);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / rate;
        const double w = n.next();
        // The supersonic crack: a bright burst of a few milliseconds.
        const double crack = w * std::exp(-t / 0.004);
        // The muzzle blast: darker noise that dies away over a tenth of a second.
        const double blast = body_lp(w) * std::exp(-t / 0.07) * 2.5;
        // The boom: low rumble and a thump that carry the weight of the shot.
        const double boom = boom_lp(w) * std::exp(-t / 0.25) * 6.0 + thump(i < 40 ? w : 0.0) * 0.3;
        v[i] = crack * 0.9 + blast + boom;
    }
    // One echo off a far bank, low and soft.
    const std::size_t delay = std::size_t(0.16 * rate);
    lowpass echo_lp(900.0);
    for (std::size_t i = v.size(); i-- > delay;) v[i] += echo_lp(v[i - delay]) * 0.25;
    finish(v, 0.89);
    return v;
}

std::vector<double> paper_hole() {
    auto v = samples(0.16);
    noise n(0x5eed0002u);
    lowpass soft(3500.0);
    resonator tick(2400.0, 0.006);
    double prev = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / rate;
        const double w = n.next();
        // The tick of the bullet meeting the card.
        const double hit = tick(i < 8 ? w : 0.0) * 0.6;
        // The tear: a rough, high noise that fades quickly, with small crackles.
        const double hp = w - prev;  // first difference: a crude high-pass
        prev = w;
        const double crackle = (n.next() > 0.93 ? n.next() : 0.0) * std::exp(-t / 0.03);
        const double tear = soft(hp) * std::exp(-t / 0.018) * std::min(1.0, t / 0.0015);
        v[i] = hit + tear * 1.2 + crackle * 0.5;
    }
    finish(v, 0.7);
    return v;
}

std::vector<double> breaking_glass() {
    auto v = samples(1.3);
    noise n(0x5eed0003u);
    // The crash: a bright noise burst with a second, smaller burst as pieces land.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / rate;
        const double w = n.next();
        double env = std::exp(-t / 0.05);
        if (t > 0.18) env += 0.35 * std::exp(-(t - 0.18) / 0.04);
        v[i] = w * env * 0.5;
    }
    // The shards: short ringing partials, each struck by a click at its own time.
    for (int shard = 0; shard < 28; ++shard) {
        const double freq = n.uniform(2200.0, 8000.0);
        const double decay = n.uniform(0.04, 0.25);
        const double start = shard < 10 ? n.uniform(0.0, 0.05) : n.uniform(0.05, 0.9);
        const double level = (shard < 10 ? 1.0 : 0.5) * n.uniform(0.4, 1.0);
        resonator ring(freq, decay);
        const std::size_t from = std::size_t(start * rate);
        for (std::size_t i = from; i < v.size(); ++i) {
            const double kick = i - from < 3 ? n.next() : 0.0;
            v[i] += ring(kick) * level * 0.35;
        }
    }
    finish(v, 0.85);
    return v;
}

void put16(std::FILE* f, unsigned v) {
    std::fputc(int(v & 0xff), f);
    std::fputc(int((v >> 8) & 0xff), f);
}
void put32(std::FILE* f, std::uint32_t v) {
    put16(f, v & 0xffff);
    put16(f, v >> 16);
}

bool write_wav(const std::string& path, const std::vector<double>& v) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t data_bytes = std::uint32_t(v.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);        // fmt chunk size
    put16(f, 1);         // PCM
    put16(f, 1);         // mono
    put32(f, rate);      // samples per second
    put32(f, rate * 2);  // bytes per second
    put16(f, 2);         // bytes per sample frame
    put16(f, 16);        // bits per sample
    std::fwrite("data", 1, 4, f);
    put32(f, data_bytes);
    for (double x : v) {
        const long s = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
        put16(f, unsigned(s) & 0xffffu);
    }
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        std::vector<double> (*make)();
    } sounds[] = {{"rifle.wav", rifle_shot}, {"hole.wav", paper_hole}, {"glass.wav", breaking_glass}};
    for (const auto& s : sounds) {
        if (!write_wav(dir + "/" + s.name, s.make())) {
            std::fprintf(stderr, "wavgen: cannot write %s/%s\n", dir.c_str(), s.name);
            return 1;
        }
    }
    return 0;
}
