#ifndef SEAMS_INTRO_SWITCHES_H
#define SEAMS_INTRO_SWITCHES_H

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "x_server.h"

// Alt+Enter typed on the server of a game started in this process, at each of the moments
// given from now on, on a thread of its own, as a player switches between the full screen and
// a window while the intro plays; each switch is waited for, the game's window changing its size.
class IntroSwitches {
public:
    IntroSwitches(const XServer& server, std::vector<std::chrono::milliseconds> moments);
    ~IntroSwitches();
    IntroSwitches(const IntroSwitches&) = delete;
    IntroSwitches& operator=(const IntroSwitches&) = delete;

    // Once all are typed: how many changed the window's size within a second.
    int seen();

private:
    void type(const XServer& server, const std::vector<std::chrono::milliseconds>& moments);

    std::atomic<int> seen_{0};
    std::thread thread_;
};

#endif
