#include "file_growth.h"

#include <sys/stat.h>

FileGrowth::FileGrowth(std::string path, std::chrono::milliseconds interval)
    : path_(std::move(path)), thread_([this, interval] { poll(interval); }) {
}

FileGrowth::~FileGrowth() {
    stop();
}

void FileGrowth::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

// Keeps a size only when it differs from the one before, together with the start
// of the poll before, so that each change lies between two kept moments.
void FileGrowth::poll(std::chrono::milliseconds interval) {
    long last = 0;
    SteadyTime previousStart = std::chrono::steady_clock::now();
    sizes_.push_back({previousStart, 0});
    while (!stopping_) {
        struct stat status;
        const SteadyTime start = std::chrono::steady_clock::now();
        const long bytes = stat(path_.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
        const SteadyTime end = std::chrono::steady_clock::now();
        if (bytes != last) {
            sizes_.push_back({previousStart, last});
            sizes_.push_back({end, bytes});
            last = bytes;
        }
        previousStart = start;
        std::this_thread::sleep_for(interval);
    }
}

std::optional<TimeWindow> FileGrowth::written(long offset) const {
    for (size_t i = 1; i < sizes_.size(); i++) {
        if (sizes_[i].bytes > offset) return TimeWindow{sizes_[i - 1].seen, sizes_[i].seen};
    }
    return std::nullopt;
}
