#include "engine/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Decoded 16-bit samples per byte of MP3: 48 is a stereo 44.1 kHz track at about 29 kbit/s.
constexpr size_t kMostSamplesPerByte = 48;

// The file's bytes, read by libmpg123 through the replaced reader.
struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

ssize_t readMemory(void* handle, void* buf, size_t count) {
    auto* r = static_cast<MemoryReader*>(handle);
    size_t n = std::min(count, r->size - r->pos);
    std::memcpy(buf, r->data + r->pos, n);
    r->pos += n;
    return static_cast<ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(handle);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(r->pos) : static_cast<off_t>(r->size);
    off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(r->size)) return -1;
    r->pos = static_cast<size_t>(to);
    return to;
}

struct HandleCloser {
    mpg123_handle* h;
    ~HandleCloser() {
        if (h) {
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
};

}  // namespace

bool Mp3Decoder::decode(const unsigned char* data, size_t size, int outputRate, PcmBuffer& out, std::string& error) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });

    if (!data || size == 0) {
        error = "empty file";
        return false;
    }
    int err = MPG123_OK;
    HandleCloser handle{mpg123_new(nullptr, &err)};
    mpg123_handle* mh = handle.h;
    if (!mh) {
        error = mpg123_plain_strerror(err);
        return false;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // 16-bit output at whatever rate and channel count the file has; we resample ourselves.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    MemoryReader reader{data, size, 0};
    if (mpg123_replace_reader_handle(mh, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &reader) != MPG123_OK) {
        error = mpg123_strerror(mh);
        return false;
    }

    PcmBuffer pcm;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    unsigned char buf[32768];
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(mh, buf, sizeof buf, &done);
        if (r == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(mh, &newRate, &newChannels, &encoding);
            // A stream that changes its format midway is not something we mix.
            if ((rate != 0 && (newRate != rate || newChannels != channels)) || newChannels < 1 || newChannels > 2) {
                error = "unsupported format change";
                return false;
            }
            rate = newRate;
            channels = newChannels;
            // The whole track is kept: room for it at once, not twice its size by doubling.
            // A length no MP3 of this size could hold (a damaged header) is not believed.
            const off_t length = mpg123_length(mh);
            const size_t expected = length > 0 ? static_cast<size_t>(length) * static_cast<size_t>(channels) : 0;
            if (pcm.samples.empty() && expected > 0 && expected <= size * kMostSamplesPerByte)
                pcm.samples.reserve(expected);
        }
        if (done > 0) {
            const int16_t* s = reinterpret_cast<const int16_t*>(buf);
            pcm.samples.insert(pcm.samples.end(), s, s + done / sizeof(int16_t));
        }
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            if (pcm.samples.empty()) {
                error = r == MPG123_ERR ? mpg123_strerror(mh) : mpg123_plain_strerror(r);
                return false;
            }
            break;  // a damaged tail: keep what decoded
        }
    }
    if (rate <= 0 || channels <= 0 || pcm.samples.empty()) {
        error = "no MP3 audio in the file";
        return false;
    }
    pcm.channels = channels;
    pcm.sampleRate = static_cast<int>(rate);
    pcm.samples.resize(pcm.frames() * static_cast<size_t>(channels));
    if (rate != outputRate) {
        out = pcm.resampled(outputRate);  // sized exactly
        return true;
    }
    if (pcm.samples.capacity() - pcm.samples.size() > pcm.samples.size() / 8) pcm.samples.shrink_to_fit();
    out = std::move(pcm);
    return true;
}

}  // namespace engine
