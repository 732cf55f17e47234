/*
 * Finds where the sound in a raw capture begins and ends, and turns seconds into byte offsets.
 */
#include "recorded_sound.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace recorded_sound {

std::optional<Audible> audible(const std::string& capturePath) {
    std::ifstream in(capturePath, std::ios::binary);
    std::vector<uint16_t> samples;
    uint16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);

    // A half-written frame at the end is dropped.
    const long frames = static_cast<long>(samples.size()) / 2;
    long first = -1;
    long last = -1;
    for (long i = 0; i < frames; i++) {
        if (samples[2 * i] != 0x8000 || samples[2 * i + 1] != 0x8000) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return std::nullopt;
    // The end lies after the last audible frame: frames 44100 to 88199 give 1.0 to 2.0.
    return Audible{static_cast<double>(first) / FRAMES_PER_SECOND, static_cast<double>(last + 1) / FRAMES_PER_SECOND};
}

long byteAt(double seconds) {
    // Rounding to whole frames first keeps the offset on a frame boundary.
    return std::lround(seconds * FRAMES_PER_SECOND) * BYTES_PER_FRAME;
}

}  // namespace recorded_sound
