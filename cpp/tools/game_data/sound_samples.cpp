#include "sound_samples.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "base64.hpp"
#include "rivlox/det_math.hpp"

namespace gamedata {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = kSampleRate;

using Wave = std::vector<double>;

// A fixed noise source (xorshift32), so the samples are the same every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed) {}
    // -1 .. 1
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return double(s_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t s_;
};

// The per-sample factor of an exponential decay with time constant tau (s).
double decay_factor(double tau) { return rivlox::det_pow(2.718281828459045, -1.0 / (tau * kRate)); }

int frames(double seconds) { return int(seconds * kRate); }

// A two-pole band-pass (state-variable form) at a centre frequency.
class BandPass {
public:
    BandPass(double hz, double damping) : f_(2 * rivlox::det_sin(kPi * hz / kRate)), q_(damping) {}
    double step(double x) {
        low_ += f_ * band_;
        const double high = x - low_ - q_ * band_;
        band_ += f_ * high;
        return band_;
    }

private:
    double f_, q_, low_ = 0, band_ = 0;
};

// The first `loopFrames` of w with its tail beyond them faded into its start,
// so that the result repeats without a click.
Wave make_loop(const Wave& w, int loopFrames) {
    const int fade = int(w.size()) - loopFrames;
    Wave out(w.begin(), w.begin() + loopFrames);
    for (int i = 0; i < fade; ++i) {
        const double k = double(i) / fade;
        out[std::size_t(i)] = out[std::size_t(i)] * k + w[std::size_t(loopFrames + i)] * (1 - k);
    }
    return out;
}

// Tyre squeal: a whistle round `hz` with a slow vibrato, two overtones and
// some band noise.
Wave squeal(double hz, double vibratoHz, double seconds, std::uint32_t seed) {
    Noise noise(seed);
    BandPass hiss(hz * 1.5, 0.1);
    const int n = frames(seconds), fade = frames(0.06);
    Wave w(static_cast<std::size_t>(n + fade));
    double phase = 0;
    for (int i = 0; i < n + fade; ++i) {
        const double t = i / kRate;
        const double f = hz * (1 + 0.03 * rivlox::det_sin(2 * kPi * vibratoHz * t));
        phase += 2 * kPi * f / kRate;
        if (phase > 2 * kPi) phase -= 2 * kPi;
        w[std::size_t(i)] = 0.45 * rivlox::det_sin(phase) + 0.2 * rivlox::det_sin(2.01 * phase) +
                            0.12 * rivlox::det_sin(3.03 * phase) + 0.9 * hiss.step(noise.next());
    }
    return make_loop(w, n);
}

// Gravel: low rustling noise with small stones clicking.
Wave gravel(double seconds) {
    Noise noise(0x6a7e1u);
    const int n = frames(seconds), fade = frames(0.08);
    Wave w(static_cast<std::size_t>(n + fade));
    double low = 0, click = 0;
    const double clickDecay = decay_factor(0.004);
    for (int i = 0; i < n + fade; ++i) {
        const double x = noise.next();
        low += 0.18 * (x - low);
        if (noise.next() > 0.996) click = 0.6 + 0.4 * noise.next();
        click *= clickDecay;
        w[std::size_t(i)] = 0.9 * low + click * x;
    }
    return make_loop(w, n);
}

// A hit on metal: a burst of noise, a low boom and ringing partials.
Wave crash(const std::vector<double>& partials, double noiseTau, double boomHz, double seconds, std::uint32_t seed) {
    Noise noise(seed);
    const int n = frames(seconds);
    Wave w(static_cast<std::size_t>(n));
    double noiseEnv = 1, boomEnv = 1, ringEnv = 1, low = 0;
    const double nd = decay_factor(noiseTau), bd = decay_factor(0.12), rd = decay_factor(0.22);
    std::vector<double> phases(partials.size(), 0);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        low += 0.35 * (noise.next() - low);
        double ring = 0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            phases[k] += 2 * kPi * partials[k] / kRate;
            ring += rivlox::det_sin(phases[k]) / double(k + 1);
        }
        const double boom = rivlox::det_sin(2 * kPi * boomHz * t * (1 - 0.3 * t));
        w[std::size_t(i)] = noiseEnv * (0.7 * low + 0.3 * noise.next()) + 0.8 * boomEnv * boom + 0.35 * ringEnv * ring;
        noiseEnv *= nd;
        boomEnv *= bd;
        ringEnv *= rd;
    }
    return w;
}

// A short metallic clank: inharmonic partials after a click of noise.
Wave clank(double seconds) {
    Noise noise(0xc1a4u);
    const double partials[] = {620, 1180, 1710, 2450, 3320};
    const double taus[] = {0.2, 0.14, 0.1, 0.08, 0.06};
    const int n = frames(seconds);
    Wave w(static_cast<std::size_t>(n));
    std::vector<double> env(5, 1), factor(5), phase(5, 0);
    for (int k = 0; k < 5; ++k) factor[std::size_t(k)] = decay_factor(taus[k]);
    double strike = 1;
    const double sd = decay_factor(0.006);
    for (int i = 0; i < n; ++i) {
        double v = strike * noise.next();
        strike *= sd;
        for (std::size_t k = 0; k < 5; ++k) {
            phase[k] += 2 * kPi * partials[k] / kRate;
            v += 0.3 * env[k] * rivlox::det_sin(phase[k]);
            env[k] *= factor[k];
        }
        w[std::size_t(i)] = v;
    }
    return w;
}

// A landing: a thump whose pitch falls from `fromHz` to half of it, with a
// little rattle.
Wave landing(double fromHz, double seconds, std::uint32_t seed) {
    Noise noise(seed);
    const int n = frames(seconds);
    Wave w(static_cast<std::size_t>(n));
    double env = 1, rattle = 1, low = 0, phase = 0;
    const double ed = decay_factor(0.09), rd = decay_factor(0.05);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double f = fromHz * (0.5 + 0.5 * rivlox::det_pow(2.718281828459045, -t / 0.06));
        phase += 2 * kPi * f / kRate;
        low += 0.1 * (noise.next() - low);
        w[std::size_t(i)] = env * rivlox::det_sin(phase) + 1.5 * rattle * low;
        env *= ed;
        rattle *= rd;
    }
    return w;
}

// Scaled to a peak of 0.8, rounded to 16 bits and stored little-endian.
std::vector<std::uint8_t> pcm16(const Wave& w) {
    double peak = 0;
    for (const double v : w) peak = std::fabs(v) > peak ? std::fabs(v) : peak;
    const double gain = peak > 0 ? 0.8 / peak : 0;
    std::vector<std::uint8_t> out;
    out.reserve(2 * w.size());
    for (const double v : w) {
        double s = std::floor(v * gain * 32767.0 + 0.5);
        s = s > 32767 ? 32767 : (s < -32768 ? -32768 : s);
        const auto u = std::uint16_t(std::int16_t(s));
        out.push_back(std::uint8_t(u));
        out.push_back(std::uint8_t(u >> 8));
    }
    return out;
}

}  // namespace

std::string sfxdata_js() {
    const std::pair<const char*, Wave> samples[] = {
        {"squeal", squeal(960, 7, 0.8, 0x51e1u)},
        {"squeal2", squeal(1240, 9, 0.7, 0x51e2u)},
        {"gravel", gravel(1.0)},
        {"crash1", crash({410, 677, 1033, 1529}, 0.18, 70, 0.9, 0xc4a51u)},
        {"crash2", crash({530, 890, 1370, 2010}, 0.12, 85, 0.7, 0xc4a52u)},
        {"clank", clank(0.4)},
        {"land1", landing(110, 0.35, 0x1a1du)},
        {"land2", landing(140, 0.3, 0x1a2du)},
    };
    std::string js = "// Yelk Rally car sound samples: mono 16-bit PCM, Base64; made by make_game_data.\n";
    js += "SFX_RATE = " + std::to_string(kSampleRate) + ";\n";
    js += "SFX_DATA = {\n";
    bool first = true;
    for (const auto& [name, wave] : samples) {
        js += first ? "" : ",\n";
        first = false;
        js += "\"" + std::string(name) + "\": \"" + base64_encode(pcm16(wave)) + "\"";
    }
    js += "\n};\n";
    return js;
}

}  // namespace gamedata
