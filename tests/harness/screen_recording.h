#ifndef HARNESS_SCREEN_RECORDING_H
#define HARNESS_SCREEN_RECORDING_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "image.h"
#include "polling.h"
#include "x_server.h"

// Screenshots of an X server taken at a steady rate on a thread of their own and
// kept losslessly in memory. Only changes are kept: equal screenshots in a row make
// one frame, and a frame shares every row that equals the frame before's. While it
// records, nobody else may take screenshots of the same XServer.
class ScreenRecording {
public:
    ScreenRecording(const XServer& server, std::chrono::milliseconds interval);
    ~ScreenRecording();
    ScreenRecording(const ScreenRecording&) = delete;
    ScreenRecording& operator=(const ScreenRecording&) = delete;

    void stop();

    size_t size() const;
    Image frame(size_t index) const;
    // When the frame came on screen.
    TimeWindow appeared(size_t index) const;
    // It was still on screen after this moment.
    SteadyTime lastSeen(size_t index) const;
    // The latest screenshot; an empty image before the first.
    Image latest() const;

private:
    using Row = std::vector<uint8_t>;
    struct Frame {
        std::vector<std::shared_ptr<const Row>> rows;
        TimeWindow appeared;
        SteadyTime lastSeen;
    };

    void record(std::chrono::milliseconds interval);
    void keep(const Image& shot, SteadyTime start, SteadyTime end);
    Image image(const Frame& frame) const;

    const XServer& server_;
    int width_ = 0;
    mutable std::mutex mutex_;
    std::vector<Frame> frames_;
    SteadyTime lastStart_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

#endif
