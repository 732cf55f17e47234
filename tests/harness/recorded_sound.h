#ifndef HARNESS_RECORDED_SOUND_H
#define HARNESS_RECORDED_SOUND_H

#include <chrono>
#include <optional>
#include <string>

// The part of a sound that is not silent, in seconds from its start.
struct Audible {
    double begin;
    double end;
    double seconds() const { return end - begin; }
};

// What the program played, as the harness's ALSA file capture wrote it: the library
// mixes unsigned 16-bit stereo at 44100 frames a second (the default rate of its
// ALSA driver), silence being the middle value. Nothing paces the null device
// behind the capture, so a position in the file is no time of the run.
namespace recorded_sound {

constexpr int FRAMES_PER_SECOND = 44100;
constexpr int BYTES_PER_FRAME = 4;
// How often the growing capture is polled to tell when each part of it was written.
constexpr std::chrono::milliseconds POLL_INTERVAL{2};

// None when the capture is silent throughout.
std::optional<Audible> audible(const std::string& capturePath);
// The position in the capture of the frame |seconds| from its start.
long byteAt(double seconds);

}  // namespace recorded_sound

#endif
