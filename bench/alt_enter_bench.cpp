// The real binary on a private 1920 x 1080 Xvfb, with no window manager and under Openbox:
// from Alt+Enter's Enter to the whole picture shown in the new form, into the window and back,
// at the prompt, where the picture is still.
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
#include "switch_timing.h"
#include "window_manager.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

const int WIDTH = 1920, HEIGHT = 1080;
const int ROUNDS = 5;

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
    printSwitchTimes(desktop, server, desktop_windows::game(server), intro, ROUNDS);
    server.holdKey("Escape", 100);
    game.wait(10s);
}

}  // namespace

int main() {
    measure("no window manager", {});
    measure("Openbox", {"openbox"});
    return 0;
}
