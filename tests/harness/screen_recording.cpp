/*
 * Records a screen on a background thread and lets other threads read the frames meanwhile.
 * record() takes the screenshots and passes them to keep(), which stores a frame only when some
 * row differs from the last one. Readers hold the mutex and get copies, and the frames stay
 * readable after stop().
 */
#include "screen_recording.h"

// thread_ is the last member declared, so the others are initialised before record() uses them.
ScreenRecording::ScreenRecording(const XServer& server, std::chrono::milliseconds interval)
    : server_(server), thread_([this, interval] { record(interval); }) {
}

ScreenRecording::~ScreenRecording() {
    stop();
}

void ScreenRecording::stop() {
    stopping_ = true;
    // The check lets the destructor call stop() again after an explicit one.
    if (thread_.joinable()) thread_.join();
}

// A late screenshot does not make the next ones hurry: the rate stays steady.
void ScreenRecording::record(std::chrono::milliseconds interval) {
    auto next = std::chrono::steady_clock::now();
    while (!stopping_) {
        const SteadyTime start = std::chrono::steady_clock::now();
        const Image shot = server_.screenshot();
        const SteadyTime end = std::chrono::steady_clock::now();
        keep(shot, start, end);
        // With a 100 ms interval and a turn due at 0, a screenshot that ends at 30 puts the next
        // at 100; one that ends at 250 puts it at 250.
        next = std::max(next + interval, end);
        std::this_thread::sleep_until(next);
    }
}

// Only this thread changes frames_, so it reads them without the lock.
void ScreenRecording::keep(const Image& shot, SteadyTime start, SteadyTime end) {
    const Frame* previous = frames_.empty() ? nullptr : &frames_.back();
    std::vector<std::shared_ptr<const Row>> rows(shot.height());
    bool changed = !previous;
    for (int y = 0; y < shot.height(); y++) {
        Row row(static_cast<size_t>(shot.width()) * 3);
        for (int x = 0; x < shot.width(); x++) {
            const Rgb p = shot.at(x, y);
            const size_t at = 3 * static_cast<size_t>(x);
            row[at] = static_cast<uint8_t>(p.r);
            row[at + 1] = static_cast<uint8_t>(p.g);
            row[at + 2] = static_cast<uint8_t>(p.b);
        }
        if (previous && *previous->rows[y] == row) {
            rows[y] = previous->rows[y];
        } else {
            rows[y] = std::make_shared<const Row>(std::move(row));
            changed = true;
        }
    }
    // Taken only now, so that readers do not wait while the rows are compared.
    std::lock_guard<std::mutex> lock(mutex_);
    width_ = shot.width();
    // The change came after the previous screenshot began and before this one ended: shots at 0-30
    // and 100-130 ms give the window 0 to 130.
    if (changed)
        frames_.push_back(Frame{std::move(rows), {previous ? lastStart_ : start, end}, start});
    else
        frames_.back().lastSeen = start;
    // Moves on for unchanged screenshots too, or the next window would open too early.
    lastStart_ = start;
}

size_t ScreenRecording::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

Image ScreenRecording::frame(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return image(frames_.at(index));
}

TimeWindow ScreenRecording::appeared(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.at(index).appeared;
}

SteadyTime ScreenRecording::lastSeen(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.at(index).lastSeen;
}

Image ScreenRecording::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.empty() ? Image() : image(frames_.back());
}

// The caller must hold mutex_; locking it here again would deadlock.
Image ScreenRecording::image(const Frame& frame) const {
    Image picture(width_, static_cast<int>(frame.rows.size()));
    for (int y = 0; y < picture.height(); y++) {
        const Row& row = *frame.rows[y];
        for (int x = 0; x < picture.width(); x++) {
            const size_t at = 3 * static_cast<size_t>(x);
            picture.set(x, y, Rgb{row[at], row[at + 1], row[at + 2]});
        }
    }
    return picture;
}
