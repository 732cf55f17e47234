#ifndef SEAMS_TIMED_CALLS_H
#define SEAMS_TIMED_CALLS_H

#include <vector>

// The library calls that the intro's code makes, observed through the seams
// while recording: each call is timestamped on entry and exit, with the
// allocation count of the main thread, and forwarded unchanged to the real
// function.
// Milliseconds on the monotonic clock, the harness's (or the Windows benchmark's own).
double nowMs();

namespace timed_calls {

enum class Call {
    Mostrar,  // the whole timeline, marked by the runner
    Rest,
    Blit,          // between memory bitmaps
    BlitToScreen,  // onto the screen
    ClearBitmap,
    Makecol,
    SetBurnBlender,
    SetAlphaBlender,
    Rand,
    LoadSample,
    PlaySample,
    DestroySample,
    CreateBitmap,
    DestroyBitmap,
};

struct Event {
    Call call;
    unsigned argument;  // the wait of a rest, in milliseconds
    double entry;       // monotonic milliseconds
    double exit;
    long allocationsAtEntry;
    long allocationsAtExit;
};

// Forgets what was recorded and observes the calls from now on; the calling
// thread becomes the one whose allocations are counted.
void startRecording();
std::vector<Event> recorded();

// Records one call for the lifetime of the object.
class Observed {
public:
    explicit Observed(Call call, unsigned argument = 0);
    ~Observed();
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

private:
    Event* event_;
};

}  // namespace timed_calls

#endif
