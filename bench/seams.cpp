/*
 * Times chosen library calls and counts allocations around them by standing in for them at link
 * time. Each __wrap_ function puts an Observed on its stack and forwards to its __real_
 * counterpart, so the constructor stamps the entry and the destructor the exit. All of them fill
 * one shared array, which startRecording rewinds before a run and recorded copies out after it.
 */
#include "seams.h"

#include <allegro.h>

#include <array>
#include <stdexcept>

#include "allocation_counter.h"
#include "game_in_process.h"

namespace seams {
namespace {
// Fixed room, so that recording never allocates: a whole intro makes about
// 1500 observed calls.
std::array<Event, 16384> events;
std::size_t recordedCount = 0;
bool overflowed = false;
}  // namespace

// Calls are recorded even before this one, so it drops them along with any overflow they caused.
// Old events stay in the array, but only slots below recordedCount are read.
void startRecording() {
    recordedCount = 0;
    overflowed = false;
    allocation_counter::countThisThread();
}

// Call it once the observed calls have returned, since an open one has no exit stamp yet. After an
// overflow it throws rather than hand back a truncated run.
std::vector<Event> recorded() {
    if (overflowed) throw std::runtime_error("too many observed calls to record");
    return std::vector<Event>(events.begin(), events.begin() + static_cast<long>(recordedCount));
}

Observed::Observed(Call call, unsigned argument) : event_(nullptr) {
    if (recordedCount == events.size()) {
        overflowed = true;
        return;
    }
    // The slot is taken on entry, so events are ordered by when calls begin, not when they end.
    event_ = &events[recordedCount++];
    event_->call = call;
    event_->argument = argument;
    event_->allocationsAtEntry = allocation_counter::count();
    // The clock is read last here and first in the destructor, which keeps the counter reads out
    // of the measured time.
    event_->entry = nowMs();
}

Observed::~Observed() {
    if (!event_) return;
    event_->exit = nowMs();
    event_->allocationsAtExit = allocation_counter::count();
}

}  // namespace seams

using seams::Call;
using seams::Observed;

extern "C" {
// With the linker's --wrap option for a symbol such as rest, references to rest resolve to
// __wrap_rest and __real_rest to the library's own function.
void __real_rest(unsigned int time);
void __real_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y, int width,
                 int height);
void __real_clear_bitmap(BITMAP* bitmap);
int __real_makecol(int red, int green, int blue);
void __real_set_burn_blender(int r, int g, int b, int a);
void __real_set_alpha_blender();
int __real_rand();
SAMPLE* __real_load_sample(const char* filename);
int __real_play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop);
void __real_destroy_sample(SAMPLE* spl);
BITMAP* __real_create_bitmap(int width, int height);
void __real_destroy_bitmap(BITMAP* bitmap);

void __wrap_rest(unsigned int time) {
    Observed observed(Call::Rest, time);
    __real_rest(time);
}

void __wrap_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y, int width,
                 int height) {
    // Only the screen bitmap itself matches; a sub-bitmap of it has another pointer and counts as
    // Blit.
    Observed observed(dest == screen ? Call::BlitToScreen : Call::Blit);
    __real_blit(source, dest, source_x, source_y, dest_x, dest_y, width, height);
}

void __wrap_clear_bitmap(BITMAP* bitmap) {
    Observed observed(Call::ClearBitmap);
    __real_clear_bitmap(bitmap);
}

int __wrap_makecol(int red, int green, int blue) {
    Observed observed(Call::Makecol);
    // The result is computed before observed is destroyed, so the exit stamp covers the whole real
    // call.
    return __real_makecol(red, green, blue);
}

void __wrap_set_burn_blender(int r, int g, int b, int a) {
    Observed observed(Call::SetBurnBlender);
    __real_set_burn_blender(r, g, b, a);
}

void __wrap_set_alpha_blender() {
    Observed observed(Call::SetAlphaBlender);
    __real_set_alpha_blender();
}

int __wrap_rand() {
    Observed observed(Call::Rand);
    return __real_rand();
}

SAMPLE* __wrap_load_sample(const char* filename) {
    Observed observed(Call::LoadSample);
    return __real_load_sample(filename);
}

int __wrap_play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop) {
    Observed observed(Call::PlaySample);
    return __real_play_sample(spl, vol, pan, freq, loop);
}

void __wrap_destroy_sample(SAMPLE* spl) {
    Observed observed(Call::DestroySample);
    __real_destroy_sample(spl);
}

BITMAP* __wrap_create_bitmap(int width, int height) {
    Observed observed(Call::CreateBitmap);
    return __real_create_bitmap(width, height);
}

void __wrap_destroy_bitmap(BITMAP* bitmap) {
    Observed observed(Call::DestroyBitmap);
    __real_destroy_bitmap(bitmap);
}
}
