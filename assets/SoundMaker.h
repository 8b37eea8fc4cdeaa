#pragma once
#include <string>
#include <vector>

namespace assetgen {

class RecipeObject;

// A placeholder sound: a short tone, a voice-like babble, or a looping tune.
struct SoundDesign {
    enum class Kind { Tone, Chime, Voice, Music };
    SoundDesign();
    std::string path;
    Kind kind;
    double seconds;     // length; music is rounded to whole bars
    double frequency;   // Hz: the tone's start, the voice's pitch, the tune's key note
    double frequency2;  // Hz: the tone's end (a sweep when it differs)
    float volume;       // peak, 0..1
    int tempo;          // music: beats a minute
};

// Synthesises placeholder sounds and encodes them as MP3 (libmp3lame, 44100 Hz
// mono, constant bit rate, with the encoder tag so decoders trim the padding
// and loops stay gapless). The same design always gives the same bytes.
class SoundMaker {
public:
    static constexpr int SAMPLE_RATE = 44100;

    static SoundDesign read(const RecipeObject& o, const std::string& path);
    // Samples in [-1, 1].
    static std::vector<float> synthesize(const SoundDesign& design);
    // MP3 bytes; empty when the encoder fails.
    static std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int bitrateKbps);
    static std::vector<unsigned char> make(const SoundDesign& design);
};

}  // namespace assetgen
