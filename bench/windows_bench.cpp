// The Windows build under Wine, each run on a private X server: the whole intro
// in-process on three screen sizes (bench/windows/intro_bench.cpp, with the
// game's full-screen driver), and the time from launch to the first logo on
// screen of the game beside a floor program that shows it through the
// library's own DirectDraw full screen, launch by launch in turn; and the
// processor time at the prompt beside the library alone, with and without its
// sound (bench/library_idle.cpp), on two screen sizes.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game_in_process.h"
#include "game_run.h"
#include "intro_phases.h"
#include "intro_pictures.h"
#include "picture_fit.h"
#include "processor_time.h"
#include "wine_prefix.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

const int LAUNCHES = 9;
const auto IDLE_WINDOW = 30s;

// A Wine prefix on |server| with the Windows working directory and the benchmark programs in game/.
class WindowsGame {
public:
    explicit WindowsGame(const XServer& server) : prefix_(server, "wine-bench") {
        Process::run("cp -a '" VELMORANDIA_WINDOWS_RUN_DIR "' '" + prefix_.path("game") + "' && cp '" +
                     VELMORANDIA_WINDOWS_BENCH_DIR "'/*.exe '" + prefix_.path("game") + "'");
    }
    // |program| of game/ and its arguments, started as the game's folder starts it.
    std::unique_ptr<Process> start(std::vector<std::string> command) const {
        command.insert(command.begin(), "wine");
        return std::make_unique<Process>(command, prefix_.path("game"), prefix_.environment(),
                                         prefix_.path("stdout.txt"), prefix_.path("stderr.txt"));
    }
    std::string standardOutput() const { return readFile(prefix_.path("stdout.txt")); }
    // The prefix's wineserver: the process whose environment names the prefix; 0 when none runs.
    pid_t wineserver() const {
        const std::string named = "WINEPREFIX=" + prefix_.path("prefix") + std::string(1, '\0');
        DIR* processes = opendir("/proc");
        pid_t found = 0;
        while (dirent* entry = processes ? readdir(processes) : nullptr) {
            const std::string pid = entry->d_name;
            if (pid.find_first_not_of("0123456789") == std::string::npos &&
                readFile("/proc/" + pid + "/comm").rfind("wineserver", 0) == 0 &&
                readFile("/proc/" + pid + "/environ").find(named) != std::string::npos)
                found = std::stoi(pid);
        }
        if (processes) closedir(processes);
        return found;
    }

private:
    WinePrefix prefix_;
};

void printIntro(int width, int height) {
    const XServer server(width, height);
    const WindowsGame game(server);
    const ExitStatus status = game.start({"intro_bench.exe"})->wait(180s);
    std::printf("== The whole intro, in-process, on a %d x %d screen\n%s\n", width, height,
                game.standardOutput().c_str());
    if (!status.exited || status.code != 0) throw std::runtime_error("intro_bench.exe: " + describe(status));
}

// The emblem alone at its place, pixel for pixel, on the picture's own screen size.
bool showsFirstLogo(const XServer& server, const IntroPictures& intro) {
    const Image shot = server.screenshot();
    const Area canvas = intro.canvas();
    for (int y = canvas.y; y < canvas.y + canvas.h; y++)
        for (int x = canvas.x; x < canvas.x + canvas.w; x++)
            if (shot.at(x, y) != intro.firstLogoScreen.at(x, y)) return false;
    return true;
}

// From the start of |program| under Wine to its first logo on screen; then it is ended, and its picture gone.
double launchToFirstLogo(const XServer& server, const WindowsGame& game, const IntroPictures& intro,
                         const std::string& program) {
    const double start = nowMs();
    const std::unique_ptr<Process> process = game.start({program});
    if (!waitFor([&] { return showsFirstLogo(server, intro); }, 30s))
        throw std::runtime_error(program + " never showed the first logo");
    const double ms = nowMs() - start;
    process->stop(5s);
    if (!waitFor([&] { return !showsFirstLogo(server, intro); }, 10s))
        throw std::runtime_error(program + " left its picture on screen");
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printFirstLogo() {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    const XServer server;
    const WindowsGame game(server);
    // Wine's server and its first start-up out of the way.
    launchToFirstLogo(server, game, intro, "first_logo_floor.exe");
    std::vector<double> velmorandia, floor;
    for (int i = 0; i < LAUNCHES; i++) {
        velmorandia.push_back(launchToFirstLogo(server, game, intro, "velmorandia.exe"));
        floor.push_back(launchToFirstLogo(server, game, intro, "first_logo_floor.exe"));
    }
    std::printf(
        "== First logo after launch under Wine on 1024 x 768, the game beside a program that starts the library\n"
        "the same way, sets the mode through the library's DirectDraw full screen, loads the datafile with the\n"
        "library's loader alone and draws the logo (median of %d, in turn):\n"
        "  game %.1f ms (%.1f to %.1f), floor %.1f ms (%.1f to %.1f), game / floor %.3f (target <= 1.05)\n",
        LAUNCHES, median(velmorandia), *std::min_element(velmorandia.begin(), velmorandia.end()),
        *std::max_element(velmorandia.begin(), velmorandia.end()), median(floor),
        *std::min_element(floor.begin(), floor.end()), *std::max_element(floor.begin(), floor.end()),
        median(velmorandia) / median(floor));
}

// Of a core, over IDLE_WINDOW: |program| (the process Wine runs it in) and the prefix's wineserver.
std::pair<double, double> idle(const WindowsGame& game, pid_t program) {
    const pid_t server = game.wineserver();
    const long before = processorTicks(program), serverBefore = processorTicks(server);
    const double start = nowMs();
    std::this_thread::sleep_for(IDLE_WINDOW);
    const double ms = nowMs() - start;
    const double share = 100 * tickMilliseconds() / ms;
    return {share * static_cast<double>(processorTicks(program) - before),
            share * static_cast<double>(processorTicks(server) - serverBefore)};
}

void printIdle(const char* what, std::pair<double, double> use) {
    std::printf("  %-58s %.2f %% of a core, its wineserver %.2f %%\n", what, use.first, use.second);
}

void printPrompt(int width, int height) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    const PictureFit fit(width, height);
    const XServer server(width, height);
    const WindowsGame game(server);
    std::printf("== Processor time at the prompt under Wine on a %d x %d screen, over %lld s\n", width, height,
                static_cast<long long>(IDLE_WINDOW.count()));
    {
        const std::unique_ptr<Process> velmorandia = game.start({"velmorandia.exe"});
        if (!waitFor([&] { return fit.showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT))
            throw std::runtime_error("velmorandia.exe never showed its prompt");
        std::this_thread::sleep_for(500ms);
        printIdle("the game at its prompt", idle(game, velmorandia->pid()));
        server.tapKey("Escape");
        velmorandia->wait(30s);
    }
    for (const auto& [arguments, what] :
         {std::pair<std::vector<std::string>, const char*>{{"library_idle.exe", "sound"},
                                                           "the library, its timer and its sound, nothing playing"},
          {{"library_idle.exe"}, "the library and its timer"}}) {
        const std::unique_ptr<Process> floor = game.start(arguments);
        std::this_thread::sleep_for(3s);
        printIdle(what, idle(game, floor->pid()));
        floor->stop(5s);
    }
}

}  // namespace

int main() {
    try {
        for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{3840, 2160}})
            printIntro(width, height);
        printFirstLogo();
        for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) printPrompt(width, height);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "windows_bench: %s\n", failure.what());
        return 1;
    }
}
