/*
 * Carries float samples to a file on disk in three steps: quantise to bytes, wrap them in a
 * header, write the result. The steps share no state, so the finished image can also be used in
 * memory.
 */
#include "wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soundgen {

namespace {

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Shifting, rather than copying memory, gives low byte first on any host: 22050 (0x5622)
        // becomes 22 56 00 00.
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> ToPcm8(const Samples& samples) {
    std::vector<uint8_t> pcm;
    pcm.reserve(samples.size());
    for (float v : samples) {
        // The scale is symmetric about 128: -1 gives 1, 0 gives 128, 1 gives 255, and 0.5 gives
        // 191.5, rounded to 192. Byte 0 is never produced.
        const long q = std::lround(128.0f + 127.0f * std::clamp(v, -1.0f, 1.0f));
        pcm.push_back(static_cast<uint8_t>(std::clamp(q, 1L, 255L)));
    }
    return pcm;
}

std::vector<uint8_t> WaveImage(const std::vector<uint8_t>& pcm8) {
    const uint32_t dataSize = static_cast<uint32_t>(pcm8.size());
    // RIFF chunks are padded to an even length.
    const uint32_t pad = dataSize & 1u;
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize + pad);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, but counts the pad. Five samples give
    // 36 + 5 + 1 = 42 here, 5 in the data chunk, and 50 bytes in all.
    PutLe32(out, 36 + dataSize + pad);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);                                  // PCM
    PutLe16(out, 1);                                  // mono
    PutLe32(out, kSampleRate);
    PutLe32(out, kSampleRate);                        // bytes per second
    PutLe16(out, 1);                                  // block align
    PutLe16(out, 8);                                  // bits per sample
    PutTag(out, "data");
    PutLe32(out, dataSize);
    out.insert(out.end(), pcm8.begin(), pcm8.end());
    if (pad) {
        // The pad byte is at the silence level and is not counted in the data size.
        out.push_back(128);
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered bytes. A failure can leave a partial file behind.
    return std::fclose(f) == 0 && ok;
}

}  // namespace soundgen
