#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Mp3Decoder.h"
#include "tests/support/Mp3Fixture.h"

using engine::Mp3Decoder;
using engine::PcmBuffer;

namespace {

// A decoded track is kept whole for as long as it plays (music for minutes):
// its buffer holds its samples, not the slack of growing it sample block by block.
TEST(Mp3Decoder, ADecodedTrackHoldsItsSamplesWithoutSlack) {
    struct Case {
        int channels;
        int sampleRate;
        double seconds;
    };
    for (const Case& c : {Case{1, 44100, 3.0}, Case{2, 44100, 5.0}, Case{2, 22050, 4.0}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.sampleRate));
        testsupport::ToneSpec spec;
        spec.channels = c.channels;
        spec.sampleRate = c.sampleRate;
        spec.seconds = c.seconds;
        const std::vector<unsigned char> mp3 = testsupport::encodeSineMp3(spec);
        ASSERT_FALSE(mp3.empty());
        PcmBuffer pcm;
        std::string error;
        ASSERT_TRUE(Mp3Decoder::decode(mp3.data(), mp3.size(), 44100, pcm, error)) << error;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_NEAR(pcm.durationSeconds(), c.seconds, 0.01);
        EXPECT_LE(pcm.samples.capacity(), pcm.samples.size() + pcm.samples.size() / 8);
    }
}

}  // namespace
