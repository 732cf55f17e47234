#ifndef HARNESS_POLLING_H
#define HARNESS_POLLING_H

#include <chrono>

using SteadyTime = std::chrono::steady_clock::time_point;

// When something was seen to happen by polling: after |after|, and at the latest
// by |by|. The gap is what a poll can tell, no more.
struct TimeWindow {
    SteadyTime after;
    SteadyTime by;
};

#endif
