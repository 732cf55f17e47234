/*
 * The constructor starts a thread that runs type, which adds to seen_ while it goes through the
 * moments. Both seen and the destructor join that thread, so seen returns a final count, and the
 * server, held by reference, must outlive the thread.
 */
#include "intro_switches.h"

#include <string>

#include "PantallaCompletaX11.h"
#include "game_run.h"

using namespace std::chrono_literals;

IntroSwitches::IntroSwitches(const XServer& server, std::vector<std::chrono::milliseconds> moments)
    : thread_([this, &server, moments] { type(server, moments); }) {
}

IntroSwitches::~IntroSwitches() {
    if (thread_.joinable()) thread_.join();
}

int IntroSwitches::seen() {
    if (thread_.joinable()) thread_.join();
    return seen_;
}

void IntroSwitches::type(const XServer& server, const std::vector<std::chrono::milliseconds>& moments) {
    const auto start = std::chrono::steady_clock::now();
    const std::string window = std::to_string(PantallaCompletaX11::ventana());
    for (const auto moment : moments) {
        // Moments count from start, not from the previous switch, so a slow switch does not push
        // back the later ones.
        std::this_thread::sleep_until(start + moment);
        int width = 0, height = 0, before = 0;
        server.windowSize(window, width, before);
        server.holdWith("alt", "Return");
        if (waitFor([&] { return server.windowSize(window, width, height) && height != before; }, 1s)) seen_++;
    }
}
