/*
 * Turns a recipe entry into MP3 bytes: read fills a design from per-kind defaults and recipe
 * values and checks its ranges, synthesize renders it to mono float samples, and encodeMp3
 * compresses those. make chains the last two steps, so a design should have been through read
 * first. No state is kept between calls. The default pitch and the tune's random notes both come
 * from a hash of the path, so renaming a sound can change how it sounds.
 */
#include "assets/SoundMaker.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/PictureMaker.h"
#include "assets/RecipeObject.h"

namespace assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A pentatonic scale, in semitones above the key note.
const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};

// A small deterministic generator (the pack must not depend on the library's random engines).
struct Lcg {
    uint32_t state;
    uint32_t next() {
        // Unsigned overflow wraps modulo 2^32, which serves as the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so they are dropped and 24
        // bits remain.
        return state >> 8;
    }
    // Gives 0..n-1; n must be positive, since the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// A plucked note added into `out` from sample `start`: fast attack, exponential decay, zero at its end.
void addNote(std::vector<float>& out, size_t start, size_t length, double freq, float amp) {
    const double attack = 0.004 * SoundMaker::SAMPLE_RATE;
    // A note that runs past the buffer is cut off there, so callers need not trim the length.
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        double t = static_cast<double>(i) / SoundMaker::SAMPLE_RATE;
        double env = std::min(1.0, i / attack) * std::exp(-4.0 * i / static_cast<double>(length));
        env *= 1.0 - static_cast<double>(i) / length;  // reaches 0 at the end: no click at the loop point
        double s = std::sin(kTwoPi * freq * t) + 0.25 * std::sin(kTwoPi * 2 * freq * t);
        // Adds instead of assigning, so overlapping notes mix. 1.25 is the sum of the two
        // partials' amplitudes (1 + 0.25), which keeps one note within amp.
        out[start + i] += static_cast<float>(amp * env * s / 1.25);
    }
}

// Twelve semitones double the frequency: 440 Hz raised by 7 gives about 659 Hz.
double semitones(double base, int n) { return base * std::pow(2.0, n / 12.0); }

}  // namespace

// read replaces the length and frequencies according to kind, but volume and tempo keep these
// values unless the recipe sets them.
SoundDesign::SoundDesign()
    : kind(Kind::Tone), seconds(0.25), frequency(660.0), frequency2(660.0), volume(0.6f), tempo(104) {}

SoundDesign SoundMaker::read(const RecipeObject& o, const std::string& path) {
    SoundDesign design;
    design.path = path;
    std::string kind = o.str("kind", "tone");
    if (kind == "tone")
        design.kind = SoundDesign::Kind::Tone;
    else if (kind == "chime")
        design.kind = SoundDesign::Kind::Chime;
    else if (kind == "voice")
        design.kind = SoundDesign::Kind::Voice;
    else if (kind == "music")
        design.kind = SoundDesign::Kind::Music;
    else
        o.fail("unknown sound kind '" + kind + "' (tone, chime, voice, music)");

    // Defaults differ by kind; the pitch also varies with the name, so files tell apart.
    uint32_t h = PictureMaker::hash(path);
    switch (design.kind) {
        case SoundDesign::Kind::Tone:
            design.seconds = 0.25;
            // Steps of 40 Hz from 440 to 880: a remainder of 3 gives 560 Hz.
            design.frequency = 440.0 + (h % 12) * 40.0;
            break;
        case SoundDesign::Kind::Chime:
            design.seconds = 0.5;
            design.frequency = 660.0 + (h % 8) * 30.0;
            break;
        case SoundDesign::Kind::Voice:
            design.seconds = 1.2;
            design.frequency = 220.0 + (h % 10) * 15.0;
            break;
        case SoundDesign::Kind::Music:
            design.seconds = 8.0;
            design.frequency = semitones(220.0, static_cast<int>(h % 7));
            break;
    }
    design.seconds = o.num("seconds", design.seconds);
    design.frequency = o.num("frequency", design.frequency);
    // Falls back to the frequency just read, so this must follow it; a recipe without an end pitch
    // gets a steady tone.
    design.frequency2 = o.num("frequency2", design.frequency);
    design.volume = static_cast<float>(o.num("volume", design.volume));
    design.tempo = o.integer("tempo", design.tempo);
    if (design.seconds <= 0 || design.seconds > 120) o.fail("'seconds' must be in (0, 120]");
    if (design.frequency < 20 || design.frequency > 8000 || design.frequency2 < 20 || design.frequency2 > 8000) {
        o.fail("'frequency' and 'frequency2' must be 20..8000 Hz");
    }
    if (design.volume <= 0 || design.volume > 1) o.fail("'volume' must be in (0, 1]");
    // Also keeps the tempo nonzero for the division in synthesize; a beat lasts 0.2 to 2 seconds.
    if (design.tempo < 30 || design.tempo > 300) o.fail("'tempo' must be 30..300");
    return design;
}

std::vector<float> SoundMaker::synthesize(const SoundDesign& design) {
    const double rate = SAMPLE_RATE;
    std::vector<float> out;
    switch (design.kind) {
        case SoundDesign::Kind::Tone: {
            out.assign(static_cast<size_t>(std::lround(design.seconds * rate)), 0.0f);
            double phase = 0;
            const size_t n = out.size();
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / n;
                double f = design.frequency + (design.frequency2 - design.frequency) * t;
                // The phase is summed sample by sample because the frequency moves. Using sin(2 pi
                // f t) with the moving f would overshoot: a sweep from 440 to 880 Hz would end at
                // 1320.
                phase += kTwoPi * f / rate;
                double env = std::min(1.0, i / (0.005 * rate)) * std::exp(-3.0 * t) * (1.0 - t);
                out[i] = static_cast<float>(design.volume * env * (std::sin(phase) + 0.3 * std::sin(2 * phase)) / 1.3);
            }
            break;
        }
        case SoundDesign::Kind::Chime: {
            out.assign(static_cast<size_t>(std::lround(design.seconds * rate)), 0.0f);
            // A third of the length, despite the name: the second note enters there and rings over
            // the first to the end.
            size_t half = out.size() / 3;
            addNote(out, 0, out.size(), design.frequency, design.volume * 0.7f);
            // By now the first note's envelope is down to about 18%, so the two together stay
            // below the design's volume.
            addNote(out, half, out.size() - half, semitones(design.frequency, 7), design.volume * 0.7f);
            break;
        }
        case SoundDesign::Kind::Voice: {
            // Syllables: a pitched buzz with a wobble, each with its own rise and fall.
            out.assign(static_cast<size_t>(std::lround(design.seconds * rate)), 0.0f);
            const size_t syllable = static_cast<size_t>(0.16 * rate);
            double phase = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                size_t k = i / syllable;
                double local = static_cast<double>(i % syllable) / syllable;
                // The wobble's phase jumps with each syllable number k, so the pitch jumps too;
                // the envelope is zero at that point, which hides the step.
                double pitch = design.frequency * (1.0 + 0.12 * std::sin(kTwoPi * (k * 0.37 + local * 0.5)));
                phase += kTwoPi * pitch / rate;
                double env = std::sin(M_PI * local);
                double whole = static_cast<double>(i) / out.size();
                // Fades the last twentieth of the sound. The default 1.2 s holds 7.5 syllables, so
                // without this it would stop at the peak of the eighth.
                env *= std::min(1.0, (1.0 - whole) * 20.0);
                double s = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
                out[i] = static_cast<float>(design.volume * env * s / 1.75);
            }
            break;
        }
        case SoundDesign::Kind::Music: {
            // Whole bars of four beats; a bass note a bar, a melody note a beat (some rests).
            const double beat = 60.0 / design.tempo;
            // At least one bar, however short the request. 8 s at tempo 104 is 3.47 bars, so 3 are
            // made, about 6.9 s.
            int bars = std::max(1, static_cast<int>(std::lround(design.seconds / (4 * beat))));
            // Rounded once here, so every beat and bar starts on a whole sample and the buffer
            // ends exactly on a bar line.
            const size_t beatSamples = static_cast<size_t>(std::lround(beat * rate));
            out.assign(beatSamples * 4 * static_cast<size_t>(bars), 0.0f);
            Lcg rng{PictureMaker::hash(design.path) | 1u};
            const int chords[] = {0, 5, 7, 3};
            for (int bar = 0; bar < bars; ++bar) {
                size_t barStart = beatSamples * 4 * static_cast<size_t>(bar);
                int root = chords[bar % 4];
                addNote(out, barStart, beatSamples * 4, semitones(design.frequency / 2, root), design.volume * 0.45f);
                for (int b = 0; b < 4; ++b) {
                    // About one beat in five is a rest. It skips the pitch draw as well, so adding
                    // or reordering draws changes every later note of existing tunes.
                    if (rng.below(5) == 0) continue;
                    // The bound must match the length of kScale.
                    int degree = kScale[rng.below(8)];
                    addNote(out, barStart + beatSamples * static_cast<size_t>(b), beatSamples,
                            semitones(design.frequency, root + degree), design.volume * 0.5f);
                }
            }
            break;
        }
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

std::vector<unsigned char> SoundMaker::encodeMp3(const std::vector<float>& samples, int bitrateKbps) {
    std::vector<unsigned char> out;
    lame_t lame = lame_init();
    if (!lame) return out;
    lame_set_in_samplerate(lame, SAMPLE_RATE);
    lame_set_out_samplerate(lame, SAMPLE_RATE);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, bitrateKbps);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    // Applies the settings above, so it must come after them and before any encoding.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    // LAME's documented worst case for one encode call; the constant part also leaves room for the
    // flush.
    std::vector<unsigned char> buf(static_cast<size_t>(1.25 * samples.size() + 7200));
    const int frames = static_cast<int>(samples.size());
    int n =
        lame_encode_buffer_ieee_float(lame, samples.data(), nullptr, frames, buf.data(), static_cast<int>(buf.size()));
    if (n >= 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    // The encoder holds back samples until a frame is full; without the flush the end of the sound
    // would be lost. The buffer can be reused because its bytes were already copied out.
    n = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
    if (n >= 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    // The encoder tag goes into the first frame, which the encoder left blank for it.
    unsigned char tag[8192];
    // Asked for after the flush, when the totals it records are final, and before lame_close frees
    // the encoder.
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
    lame_close(lame);
    return out;
}

std::vector<unsigned char> SoundMaker::make(const SoundDesign& design) {
    return encodeMp3(synthesize(design), design.kind == SoundDesign::Kind::Music ? 128 : 96);
}

}  // namespace assetgen
