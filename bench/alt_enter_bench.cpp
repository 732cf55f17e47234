// The real binary on a private 1920 x 1080 Xvfb, with no window manager and under Openbox:
// from Alt+Enter's Enter to the whole picture shown in the new form, into the window and back,
// at the prompt, where the picture is still. A screenshot of the window a few milliseconds
// apart tells when it is there, so each figure is late by up to one screenshot.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "window_manager.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

const int WIDTH = 1920, HEIGHT = 1080;
const int ROUNDS = 5;

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Alt held, Enter pressed: how long until the window, at another height than |fromHeight|, shows the prompt fitted.
double switchOnce(const XServer& server, unsigned long window, int fromHeight, const IntroPictures& intro) {
    server.pressKey("alt");
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    server.pressKey("Return");
    const std::string id = std::to_string(window);
    const bool shown = waitFor(
        [&] {
            int width = 0, height = 0;
            if (!server.windowSize(id, width, height) || height == fromHeight) return false;
            const Image shot = server.screenshot(window);
            return shot.height() == height && PictureFit(width, height).showsPrompt(shot, intro);
        },
        5s);
    const double took = since(start);
    server.keyUp("Return");
    server.keyUp("alt");
    return shown ? took : -1;
}

void measure(const char* desktop, const std::vector<std::string>& command) {
    XServer server(WIDTH, HEIGHT);
    std::unique_ptr<WindowManager> manager;
    if (!command.empty()) manager = std::make_unique<WindowManager>(server, command);
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    GameRun game(server);
    const PictureFit fit(WIDTH, HEIGHT);
    if (!waitFor([&] { return fit.showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT)) {
        std::printf("%s: no prompt; %s\n", desktop, game.standardOutput().c_str());
        return;
    }
    const unsigned long window = desktop_windows::game(server);
    std::printf("%-16s into the window, back to the full screen (ms):", desktop);
    for (int round = 0; round < ROUNDS; round++) {
        const double out = switchOnce(server, window, HEIGHT, intro);
        std::this_thread::sleep_for(300ms);
        int width = 0, height = 0;
        server.windowSize(std::to_string(window), width, height);
        const double back = switchOnce(server, window, height, intro);
        std::this_thread::sleep_for(300ms);
        std::printf("  %.0f / %.0f", out, back);
    }
    std::printf("\n");
    server.holdKey("Escape", 100);
    game.wait(10s);
}

}  // namespace

int main() {
    measure("no window manager", {});
    measure("Openbox", {"openbox"});
    return 0;
}
