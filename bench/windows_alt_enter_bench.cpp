// The Windows build under Wine on a private 1920 x 1080 Xvfb, with no window manager and under
// Openbox: from Alt+Enter's Enter to the whole picture shown in the new form, into the window
// and back, at the prompt, where the picture is still.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "switch_timing.h"
#include "window_manager.h"
#include "wine_run.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

const int WIDTH = 1920, HEIGHT = 1080;
const int ROUNDS = 5;

void measure(const char* desktop, const std::vector<std::string>& command) {
    XServer server(WIDTH, HEIGHT);
    std::unique_ptr<WindowManager> manager;
    if (!command.empty()) manager = std::make_unique<WindowManager>(server, command);
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    WineRun game(server);
    game.start();
    const PictureFit fit(WIDTH, HEIGHT);
    if (!waitFor([&] { return fit.showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT)) {
        std::printf("%s: no prompt\n", desktop);
        return;
    }
    const std::string windows = server.findWindows("velmorandia.exe");
    printSwitchTimes(desktop, server, std::stoul(windows.substr(0, windows.find('\n'))), intro, ROUNDS);
    server.holdKey("Escape");
    game.wait(30s);
}

}  // namespace

int main() {
    measure("Wine, no window manager", {});
    measure("Wine, Openbox", {"openbox"});
    return 0;
}
