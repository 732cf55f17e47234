/*
 * Times the wrapped calls into a fixed array. startRecording empties it and installs the Timing
 * observer, whose overrides each hold an Observed object around the real call: its constructor
 * claims a slot and stamps the entry, its destructor stamps the exit. Slots are claimed on entry,
 * so an enclosing call precedes the calls made inside it. recorded copies the used slots out, and
 * an event has its exit values only once its Observed object is gone.
 */
#include "timed_calls.h"

#include <allegro.h>

#include <array>
#include <stdexcept>

#include "allocation_counter.h"
#include "seams.h"

namespace timed_calls {
namespace {
// Fixed room, so that recording never allocates: a whole intro makes about
// 1500 observed calls.
std::array<Event, 16384> events;
// Both the number of used slots and the index of the next free one.
std::size_t recordedCount = 0;
bool overflowed = false;

// Calls it does not override, such as text and drawing mode, are forwarded without an event, so
// their time shows up as a gap between events.
class Timing : public seams::Observer {
public:
    Timing() = default;
    // Static objects destroyed later may still make wrapped calls, which must not reach a dead
    // observer.
    ~Timing() { seams::observe(nullptr); }
    Timing(const Timing&) = delete;
    Timing& operator=(const Timing&) = delete;

    void rest(unsigned int time) override {
        Observed observed(Call::Rest, time);
        Observer::rest(time);
    }
    void blit(BITMAP* source, BITMAP* dest, int sourceX, int sourceY, int destX, int destY, int width,
              int height) override {
        // Compares the pointer itself, so a sub-bitmap of the screen counts as a memory blit.
        Observed observed(dest == screen ? Call::BlitToScreen : Call::Blit);
        Observer::blit(source, dest, sourceX, sourceY, destX, destY, width, height);
    }
    void clearBitmap(BITMAP* bitmap) override {
        Observed observed(Call::ClearBitmap);
        Observer::clearBitmap(bitmap);
    }
    int makecol(int red, int green, int blue) override {
        Observed observed(Call::Makecol);
        // The result is computed before observed is destroyed, so the exit stamp covers the whole
        // call.
        return Observer::makecol(red, green, blue);
    }
    void setBurnBlender(int r, int g, int b, int a) override {
        Observed observed(Call::SetBurnBlender);
        Observer::setBurnBlender(r, g, b, a);
    }
    void setAlphaBlender() override {
        Observed observed(Call::SetAlphaBlender);
        Observer::setAlphaBlender();
    }
    int rand() override {
        Observed observed(Call::Rand);
        return Observer::rand();
    }
    SAMPLE* loadSample(const char* filename) override {
        Observed observed(Call::LoadSample);
        return Observer::loadSample(filename);
    }
    int playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop) override {
        Observed observed(Call::PlaySample);
        return Observer::playSample(sample, volume, pan, frequency, loop);
    }
    void destroySample(SAMPLE* sample) override {
        Observed observed(Call::DestroySample);
        Observer::destroySample(sample);
    }
    BITMAP* createBitmap(int width, int height) override {
        Observed observed(Call::CreateBitmap);
        return Observer::createBitmap(width, height);
    }
    void destroyBitmap(BITMAP* bitmap) override {
        Observed observed(Call::DestroyBitmap);
        Observer::destroyBitmap(bitmap);
    }
};
Timing timing;
}  // namespace

void startRecording() {
    recordedCount = 0;
    overflowed = false;
    // Comes before observe, so that the first event already reads this thread's count.
    allocation_counter::countThisThread();
    seams::observe(&timing);
}

std::vector<Event> recorded() {
    // A timeline with missing calls is refused rather than returned short.
    if (overflowed) throw std::runtime_error("too many observed calls to record");
    return std::vector<Event>(events.begin(), events.begin() + static_cast<long>(recordedCount));
}

Observed::Observed(Call call, unsigned argument) : event_(nullptr) {
    // With all 16384 slots taken, event_ stays null and the destructor does nothing. The observed
    // call itself still runs.
    if (recordedCount == events.size()) {
        overflowed = true;
        return;
    }
    event_ = &events[recordedCount++];
    event_->call = call;
    event_->argument = argument;
    // The count is read before the clock here and after it in the destructor, which keeps the
    // counting outside the measured time.
    event_->allocationsAtEntry = allocation_counter::count();
    event_->entry = nowMs();
}

Observed::~Observed() {
    if (!event_) return;
    event_->exit = nowMs();
    event_->allocationsAtExit = allocation_counter::count();
}

}  // namespace timed_calls
