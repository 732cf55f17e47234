/*
 * Times Alt+Enter by sending the keys to the X server and polling until the window has a new
 * height and shows the prompt fitted to it. measureAtThePrompt waits for the full-screen prompt,
 * finds the window and passes it to printSwitchTimes, which calls switchOnce twice a round. Each
 * call gets the height being left, so the first must start from the full screen.
 */
#include "switch_timing.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"

using namespace std::chrono_literals;

namespace {

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Alt held, Enter pressed: how long until the window, at another height than |fromHeight|, shows the prompt fitted.
double switchOnce(const XServer& server, unsigned long window, int fromHeight, const IntroPictures& intro) {
    server.pressKey("alt");
    // Alt is already down before the clock starts, so this pause is not in the figure.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    server.pressKey("Return");
    const std::string id = std::to_string(window);
    const bool shown = waitFor(
        [&] {
            int width = 0, height = 0;
            // The prompt is also on screen before the switch; without the height test the old form
            // could end the wait at once.
            if (!server.windowSize(id, width, height) || height == fromHeight) return false;
            const Image shot = server.screenshot(window);
            return shot.height() == height && PictureFit(width, height).showsPrompt(shot, intro);
        },
        5s);
    // Read before the keys go up, so releasing them adds nothing.
    const double took = since(start);
    server.keyUp("Return");
    server.keyUp("alt");
    // After five seconds without the new form the result is -1, printed as it is among the times.
    return shown ? took : -1;
}

}  // namespace

void printSwitchTimes(const char* desktop, const XServer& server, unsigned long window, const IntroPictures& intro,
                      int rounds) {
    std::printf("%-24s into the window / back to the full screen (ms):", desktop);
    for (int round = 0; round < rounds; round++) {
        const double out = switchOnce(server, window, server.height(), intro);
        std::this_thread::sleep_for(300ms);
        int w = 0, h = 0;
        server.windowSize(std::to_string(window), w, h);
        const double back = switchOnce(server, window, h, intro);
        std::this_thread::sleep_for(300ms);
        std::printf("  %.0f / %.0f", out, back);
    }
    std::printf("\n");
}

void measureAtThePrompt(const char* desktop, const XServer& server, const IntroPictures& intro,
                        const std::string& windowClass) {
    const PictureFit fit(server.width(), server.height());
    if (!waitFor([&] { return fit.showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT)) {
        std::printf("%s: no prompt\n", desktop);
        return;
    }
    const std::string windows = server.findWindows(windowClass);
    printSwitchTimes(desktop, server, std::stoul(windows.substr(0, windows.find('\n'))), intro, 5);
    server.holdKey("Escape");
}
