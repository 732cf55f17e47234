// The real binary on a private X server: the time from launch to the first
// logo on screen for each packing of the datafile, the processor time of the
// Escape wait, and, under heaptrack, the allocations made in our loops.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <allegro.h>
#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "allegro_pictures.h"
#include "game_in_process.h"
#include "game_run.h"
#include "intro_phases.h"
#include "processor_time.h"
#include "velmorandia_dat.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

const int LAUNCHES = 15;
const auto IDLE_WINDOW = 3s;

// The first logo where the timeline draws it, as the library loads it, and
// where a screen of another size shows the 1024 x 768 picture: its corner and scale.
struct FirstLogo {
    int x, y;
    BITMAP* picture;
    int left, top;
    double scale;
};

FirstLogo firstLogo(DATAFILE* datos, int screenWidth = 1024, int screenHeight = 768) {
    BITMAP* emblema = static_cast<BITMAP*>(datos[EMBLEMA_BMP].dat);
    const BITMAP* izquierda = static_cast<BITMAP*>(datos[PIEZA_IZQUIERDA_BMP].dat);
    const double scale = std::min(screenWidth / 1024.0, screenHeight / 768.0);
    return {1024 / 2 - emblema->w / 2,
            768 / 2 - izquierda->h / 2,
            emblema,
            (screenWidth - static_cast<int>(std::lround(1024 * scale))) / 2,
            (screenHeight - static_cast<int>(std::lround(768 * scale))) / 2,
            scale};
}

// Scaled, the filter blends the logo's edges with the black around it: shown
// when, on three rows across it, the centre of nearly every opaque pixel that
// is not black shows a colour. Three rows, not the whole logo: on a large
// screen, grabbing it all again and again would keep the server from the game.
bool shownScaled(Display* x, const FirstLogo& logo) {
    const int left = logo.left + static_cast<int>(logo.x * logo.scale);
    const auto width = static_cast<unsigned>(std::ceil(logo.picture->w * logo.scale)) + 1;
    long opaque = 0, lit = 0;
    for (int y = logo.picture->h / 4; y < logo.picture->h; y += logo.picture->h / 4) {
        const int row = logo.top + static_cast<int>((logo.y + y + 0.5) * logo.scale);
        XImage* grab = XGetImage(x, DefaultRootWindow(x), left, row, width, 1, AllPlanes, ZPixmap);
        if (!grab) return false;
        for (int px = 0; px < logo.picture->w; px++) {
            const int c = getpixel(logo.picture, px, y);
            if (c == MASK_COLOR_32 || (c & 0xffffff) == 0) continue;
            opaque++;
            const int gx = logo.left + static_cast<int>((logo.x + px + 0.5) * logo.scale) - left;
            if (XGetPixel(grab, gx, 0) & 0xffffff) lit++;
        }
        XDestroyImage(grab);
    }
    return lit >= opaque * 99 / 100;
}

// True when every pixel that draw_sprite draws (all but the mask colour) is on screen.
bool shown(Display* x, const FirstLogo& logo) {
    if (logo.scale != 1) return shownScaled(x, logo);
    XImage* grab = XGetImage(x, DefaultRootWindow(x), logo.x, logo.y, static_cast<unsigned>(logo.picture->w),
                             static_cast<unsigned>(logo.picture->h), AllPlanes, ZPixmap);
    if (!grab) return false;
    bool same = true;
    for (int y = 0; same && y < logo.picture->h; y++) {
        for (int px = 0; same && px < logo.picture->w; px++) {
            const int c = getpixel(logo.picture, px, y);
            if (c == MASK_COLOR_32) continue;
            const unsigned long want = (static_cast<unsigned long>(getr32(c)) << 16) |
                                       (static_cast<unsigned long>(getg32(c)) << 8) |
                                       static_cast<unsigned long>(getb32(c));
            same = (XGetPixel(grab, px, y) & 0xffffff) == want;
        }
    }
    XDestroyImage(grab);
    return same;
}

struct Launch {
    double ms;  // from the start of the process to the first logo on screen
    long long datafileBytes;
};

const int SHIPPED = -1;

// |packing| is dat's -c option, or SHIPPED for the datafile as shipped; -n0
// keeps the objects' order, without which the first logo would be another
// picture. |program| stands in for the game when it is given.
Launch launchToFirstLogo(const XServer& server, Display* x, const FirstLogo& logo, int packing,
                         const std::string& program = "") {
    GameRun::Options options;
    options.start = false;
    options.prepare = [packing, program](const std::string& directory) {
        if (packing != SHIPPED) {
            Process::run("cd '" + directory + "' && dat -n0 -c" + std::to_string(packing) +
                         " velmorandia.dat > /dev/null");
        }
        if (!program.empty()) Process::run("cp '" + program + "' '" + directory + "/velmorandia'");
    };
    GameRun game(server, options);
    const double start = nowMs();
    game.start();
    while (!shown(x, logo)) {
        if (nowMs() - start > 10000) throw std::runtime_error("the first logo never appeared");
        std::this_thread::sleep_for(200us);
    }
    const double ms = nowMs() - start;
    std::ifstream file(game.path("velmorandia.dat"), std::ios::binary | std::ios::ate);
    return {ms, static_cast<long long>(file.tellg())};
}

void printFirstLogo(const XServer& server, const FirstLogo& logo) {
    Display* x = XOpenDisplay(server.display().c_str());
    if (!x) throw std::runtime_error("cannot connect to " + server.display());
    std::printf("First logo on screen after launch, ms over %d launches (target <= 150):\n", LAUNCHES);
    std::printf("  %-28s %8s %8s %8s %10s\n", "datafile packing", "median", "min", "max", "file bytes");
    const char* const names[] = {"as shipped", "-c0 (none)", "-c1 (each object)", "-c2 (whole file)"};
    // Round by round, so that a slow spell of the machine falls on every packing alike.
    std::vector<std::vector<double>> times(4);
    std::vector<long long> bytes(4);
    for (int i = 0; i < LAUNCHES; i++) {
        for (int packing = SHIPPED; packing <= 2; packing++) {
            const Launch launch = launchToFirstLogo(server, x, logo, packing);
            times[packing + 1].push_back(launch.ms);
            bytes[packing + 1] = launch.datafileBytes;
        }
    }
    for (std::size_t p = 0; p < times.size(); p++) {
        std::sort(times[p].begin(), times[p].end());
        std::printf("  %-28s %8.1f %8.1f %8.1f %10lld\n", names[p], times[p][times[p].size() / 2], times[p].front(),
                    times[p].back(), bytes[p]);
    }
    XCloseDisplay(x);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The game beside the floor program, launch by launch in turn, both with the shipped datafile.
void printAgainstFloor(const XServer& server, const FirstLogo& logo) {
    Display* x = XOpenDisplay(server.display().c_str());
    if (!x) throw std::runtime_error("cannot connect to " + server.display());
    std::vector<double> game, floor;
    for (int i = 0; i < LAUNCHES; i++) {
        game.push_back(launchToFirstLogo(server, x, logo, SHIPPED).ms);
        floor.push_back(launchToFirstLogo(server, x, logo, SHIPPED, FIRST_LOGO_FLOOR).ms);
    }
    std::printf(
        "\nFirst logo after launch, the game beside a program that starts the library the same way, sets\n"
        "the mode, loads the datafile with the library's loader alone and draws the logo (median of %d):\n"
        "  game %.1f ms, floor %.1f ms, game / floor %.3f (target <= 1.05)\n",
        LAUNCHES, median(game), median(floor), median(game) / median(floor));
    XCloseDisplay(x);
}

// The game on larger screens, where its picture is scaled, beside the floor program on the picture's own.
void printScaledAgainstFloor(const XServer& own, DATAFILE* datos) {
    Display* x = XOpenDisplay(own.display().c_str());
    if (!x) throw std::runtime_error("cannot connect to " + own.display());
    std::printf(
        "\nFirst logo after launch on larger screens, the game beside the floor program on 1024 x 768 "
        "(median of %d):\n",
        LAUNCHES);
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        const XServer large(width, height);
        Display* y = XOpenDisplay(large.display().c_str());
        if (!y) throw std::runtime_error("cannot connect to " + large.display());
        std::vector<double> game, floor;
        for (int i = 0; i < LAUNCHES; i++) {
            game.push_back(launchToFirstLogo(large, y, firstLogo(datos, width, height), SHIPPED).ms);
            floor.push_back(launchToFirstLogo(own, x, firstLogo(datos), SHIPPED, FIRST_LOGO_FLOOR).ms);
        }
        std::printf("  %d x %d: game %.1f ms, floor %.1f ms, game / floor %.3f (target <= 1.05)\n", width, height,
                    median(game), median(floor), median(game) / median(floor));
        XCloseDisplay(y);
    }
    XCloseDisplay(x);
}

void waitForPrompt(const XServer& server, GameRun& game) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    if (!waitFor([&] { return showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT) || !game.process().running()) {
        throw std::runtime_error("the prompt never appeared");
    }
}

void escape(const XServer& server, GameRun& game) {
    server.pressKey("Escape");
    const ExitStatus status = game.wait(30s);
    server.keyUp("Escape");
    if (!status.exited || status.code != 0) throw std::runtime_error("the run ended with " + describe(status));
}

// What each thread has used, from the scheduler's own account, which is
// finer than the clock ticks of the stat line.
struct ThreadUse {
    double runMs = 0;
    double sleeps = 0;  // voluntary switches: one per wait, so one per wake-up
};

double schedField(const std::string& sched, const char* field) {
    std::smatch m;
    const std::regex line(std::string(field) + R"(\s*:\s*([0-9.]+))");
    return std::regex_search(sched, m, line) ? std::stod(m[1]) : 0;
}

std::map<std::string, ThreadUse> threadUse(pid_t pid) {
    std::map<std::string, ThreadUse> result;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    glob_t found;
    if (glob((tasks + "*/sched").c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; i++) {
            const std::string path = found.gl_pathv[i];
            const std::string sched = readFile(path);
            result[path.substr(tasks.size(), path.rfind("/sched") - tasks.size())] = {
                schedField(sched, "se\\.sum_exec_runtime"), schedField(sched, "nr_voluntary_switches")};
        }
    }
    globfree(&found);
    return result;
}

struct Idle {
    double seconds;
    double processPercent;  // from the stat line's clock ticks
    double tickPercent;     // what one tick is worth
    struct Thread {
        double percent;  // of a core
        double wakeUpsPerSecond;
    };
    std::map<std::string, Thread> threads;
};

Idle measureIdle(pid_t pid) {
    const long before = processorTicks(pid);
    const auto threadsBefore = threadUse(pid);
    const double start = nowMs();
    std::this_thread::sleep_for(IDLE_WINDOW);
    const long after = processorTicks(pid);
    const auto threadsAfter = threadUse(pid);
    const double ms = nowMs() - start;

    const double tickMs = tickMilliseconds();
    Idle idle{ms / 1000, 100 * static_cast<double>(after - before) * tickMs / ms, 100 * tickMs / ms, {}};
    for (const auto& [tid, use] : threadsAfter) {
        const ThreadUse was = threadsBefore.count(tid) ? threadsBefore.at(tid) : ThreadUse{};
        const std::string thread = tid == std::to_string(pid) ? "main thread" : "library thread " + tid;
        idle.threads[thread] = {100 * (use.runMs - was.runMs) / ms, (use.sleeps - was.sleeps) * 1000 / ms};
    }
    return idle;
}

void printIdle(const char* what, const Idle& idle) {
    std::printf("  %s: %.2f %% of a core over %.1f s (stat ticks; one tick is %.2f %%)\n", what, idle.processPercent,
                idle.seconds, idle.tickPercent);
    for (const auto& [thread, use] : idle.threads) {
        std::printf("    %-24s %.2f %%, %.0f wake-ups a second\n", thread.c_str(), use.percent, use.wakeUpsPerSecond);
    }
}

void printEscapeWait(const XServer& server) {
    std::printf("\nProcessor time while waiting for Escape (target < 1 %% of a core):\n");
    {
        GameRun game(server);
        waitForPrompt(server, game);
        std::this_thread::sleep_for(500ms);
        const Idle idle = measureIdle(game.process().pid());
        escape(server, game);
        printIdle("the game at its prompt (the main thread is the Escape wait)", idle);
    }
    Process library(LIBRARY_IDLE, "/tmp", {{"DISPLAY", server.display()}}, "/dev/null", "/dev/null");
    std::this_thread::sleep_for(500ms);
    printIdle("the library alone, started with its timer, polling every 20 ms", measureIdle(library.pid()));
}

// Lines inside a for or while statement of the intro and of the Escape wait, by file.
std::map<std::string, std::set<int>> loopLines() {
    std::map<std::string, std::set<int>> result;
    for (const char* file : {"Presentacion.cpp", "Velmorandia.cpp"}) {
        const std::string path = std::string(VELMORANDIA_SOURCE_DIR) + "/" + file;
        std::istringstream source(readFile(path));
        std::vector<std::string> lines;
        for (std::string line; std::getline(source, line);) lines.push_back(line);
        const std::regex loop(R"(^\s*(for|while)\s*\()");
        for (std::size_t first = 0; first < lines.size(); first++) {
            if (!std::regex_search(lines[first], loop)) continue;
            int depth = 0;
            bool opened = false;
            for (std::size_t i = first; i < lines.size(); i++) {
                result[path].insert(static_cast<int>(i + 1));
                for (char c : lines[i]) {
                    if (c == '{') opened = true, depth++;
                    if (c == '}') depth--;
                }
                if (opened && depth == 0) break;
            }
        }
    }
    return result;
}

// Allocations with a frame on a line inside one of those loops (the call to
// the library or to a helper of ours made there), from heaptrack_print's
// unmerged backtraces.
void printLoopAllocations(const std::string& data) {
    const auto loops = loopLines();
    const std::string report =
        Process::output("heaptrack_print -f '" + data + "' -a 1 -p 0 -T 0 -l 0 -m 0 -n 1000000 -s 1000000 2>/dev/null");
    const std::regex total(R"(calls to allocation functions: (\d+))");
    const std::regex block(R"(^(\d+) calls to allocation functions with)");
    const std::regex frame(R"(^\s+at (.+):(\d+)$)");
    std::istringstream lines(report);
    long inLoops = 0, count = 0, all = 0;
    bool attributed = true;
    std::map<std::string, long> where;
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, total)) all = std::stol(m[1]);
        if (std::regex_search(line, m, block)) {
            count = std::stol(m[1]);
            attributed = false;
        } else if (!attributed && std::regex_search(line, m, frame)) {
            const auto file = loops.find(m[1]);
            if (file != loops.end() && file->second.count(std::stoi(m[2]))) {
                attributed = true;
                inLoops += count;
                where[m[1].str() + ":" + m[2].str()] += count;
            }
        }
    }
    std::printf(
        "\nAllocations of the real binary under heaptrack, whole run: %ld; made in a loop of ours: %ld "
        "(target 0)\n",
        all, inLoops);
    for (const auto& [line, n] : where) std::printf("  %s: %ld\n", line.c_str(), n);
}

void printHeaptrack(const XServer& server) {
    GameRun::Options options;
    options.prepare = [](const std::string& directory) {
        Process::run("cd '" + directory +
                     "' && mv velmorandia velmorandia.real && printf '%s\\n' '#!/bin/sh' "
                     "'exec heaptrack -o heaptrack ./velmorandia.real > heaptrack.txt 2>&1' > velmorandia && chmod +x "
                     "velmorandia");
    };
    GameRun game(server, options);
    waitForPrompt(server, game);
    escape(server, game);
    glob_t found;
    const std::string pattern = game.path("heaptrack.*z*");
    if (glob(pattern.c_str(), 0, nullptr, &found) != 0) throw std::runtime_error("no heaptrack data");
    const std::string data = found.gl_pathv[0];
    globfree(&found);
    printLoopAllocations(data);
}

void measure() {
    allegro_pictures::startWithoutDisplay();
    DATAFILE* datos = load_datafile(VELMORANDIA_RUN_DIR "/velmorandia.dat");
    if (!datos) throw std::runtime_error("cannot load the shipped datafile");
    XServer server;
    printFirstLogo(server, firstLogo(datos));
    printAgainstFloor(server, firstLogo(datos));
    printScaledAgainstFloor(server, datos);
    printEscapeWait(server);
    printHeaptrack(server);
    unload_datafile(datos);
}

}  // namespace

// Caught here so that the X server and the runs are cleaned up on the way out.
int main() {
    try {
        measure();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "launch_bench: %s\n", failure.what());
        return 1;
    }
}
