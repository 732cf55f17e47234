// On a private 1920 x 1080 Xvfb, with no window manager and under Openbox, the real binary or,
// with "wine", the Windows build under Wine (which scripts/build-windows makes): from Alt+Enter's
// Enter to the whole picture shown in the new form, into the window and back, at the prompt,
// where the picture is still.
#include <chrono>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game_run.h"
#include "switch_timing.h"
#include "window_manager.h"
#include "wine_run.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

const int WIDTH = 1920, HEIGHT = 1080;

// The game is a GameRun, started as it is made, or a WineRun, started by start().
template <typename Game>
void measure(const char* desktop, const std::vector<std::string>& command, const char* runDirectory,
             const char* windowClass) {
    XServer server(WIDTH, HEIGHT);
    std::unique_ptr<WindowManager> manager;
    if (!command.empty()) manager = std::make_unique<WindowManager>(server, command);
    const IntroPictures intro(runDirectory);
    Game game(server);
    if constexpr (std::is_same_v<Game, WineRun>) game.start();
    measureAtThePrompt(desktop, server, intro, windowClass);
    game.wait(30s);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "wine") {
        measure<WineRun>("Wine, no window manager", {}, VELMORANDIA_WINDOWS_RUN_DIR, "velmorandia.exe");
        measure<WineRun>("Wine, Openbox", {"openbox"}, VELMORANDIA_WINDOWS_RUN_DIR, "velmorandia.exe");
    } else {
        measure<GameRun>("no window manager", {}, VELMORANDIA_RUN_DIR, "Velmorandia");
        measure<GameRun>("Openbox", {"openbox"}, VELMORANDIA_RUN_DIR, "Velmorandia");
    }
    return 0;
}
