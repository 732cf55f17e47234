#ifndef HARNESS_FILE_GROWTH_H
#define HARNESS_FILE_GROWTH_H

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "polling.h"

// The size of a file that another process writes, polled on a thread of its own,
// so that each byte of it can tell when it was written.
class FileGrowth {
public:
    FileGrowth(std::string path, std::chrono::milliseconds interval);
    ~FileGrowth();
    FileGrowth(const FileGrowth&) = delete;
    FileGrowth& operator=(const FileGrowth&) = delete;

    void stop();
    // When the byte at |offset| was written; none if the file never grew that far.
    // Only after stop().
    std::optional<TimeWindow> written(long offset) const;

private:
    struct Size {
        SteadyTime seen;
        long bytes;
    };

    void poll(std::chrono::milliseconds interval);

    const std::string path_;
    std::vector<Size> sizes_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

#endif
