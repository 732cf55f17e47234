/*
 * Polls an X server until a mark shows on it, and turns a failed wait into a report for the test.
 * Each round grabs, asks the mark, then looks at the game and the clock. The game's output is read
 * only after the loop has failed, and goes both into the message and, where asked for, into files
 * beside the last grab.
 */
#include "screen_wait.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

// The readers hold their own copies of the paths, as they run long after this returns. The process
// is held by reference, so the launch must outlive the wait.
WatchedGame::WatchedGame(Process& launch, const std::string& outputPath, const std::string& errorPath)
    : process(launch),
      output([outputPath] { return readFile(outputPath); }),
      error([errorPath] { return readFile(errorPath); }) {
}

namespace {
// Where the files of a failed wait are kept, empty when they are not asked for.
std::string keptDirectory() {
    const char* directory = std::getenv("VELMORANDIA_KEEP_SCREENSHOTS");
    // A variable that is set but empty counts as not set.
    return directory && *directory ? directory : "";
}

// The running test's name, fit for a file name.
std::string testName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "no-test";
    // The names of parameterized tests hold slashes, which would make directories:
    // "Sizes/Menu.Opens/0" becomes "Sizes_Menu.Opens_0".
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// Keeps what the wait saw and what the game wrote; returns where, empty when nothing was asked.
std::string keep(const XServer& server, const std::optional<Image>& last, const std::string& output,
                 const std::string& error) {
    const std::string directory = keptDirectory();
    if (directory.empty()) return "";
    std::filesystem::create_directories(directory);
    const std::string base = directory + "/" + testName();
    if (last) last->savePpm(base + ".area.ppm");
    try {
        server.screenshot().savePpm(base + ".screen.ppm");
    } catch (const std::exception&) {
        // The game's window may be gone with it; the area's grab is what the wait saw.
    }
    std::ofstream(base + ".stdout.txt") << output;
    std::ofstream(base + ".stderr.txt") << error;
    return base + ".*";
}
}  // namespace

::testing::AssertionResult waitToSee(const XServer& server, WatchedGame game, const ScreenMark& mark,
                                     std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    std::optional<Image> last;
    bool ended = false;
    for (;;) {
        // The grab comes before the checks for an end, so a zero timeout still looks once. With
        // 100 ms and instant grabs the rounds fall at 0, 40, 80 and 120 ms, and the last one can
        // still succeed.
        last = mark.window ? server.screenshot(mark.window, mark.area) : server.screenshot(mark.area);
        if (mark.shown(*last)) return ::testing::AssertionSuccess();
        // A game that has ended is noted before the clock is asked, so the report blames the end
        // even when the time is up too.
        if ((ended = !game.process.running()) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(SCREEN_POLL);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::string output = game.output(), error = game.error();
    auto failure = ::testing::AssertionFailure();
    failure << "waited " << waited.count() << " ms for " << mark.what << " (" << mark.area.w << " x " << mark.area.h
            << " at " << mark.area.x << ", " << mark.area.y << (mark.window ? " of its window" : "") << "): "
            << (ended ? "the game ended, " + describe(game.process.wait(std::chrono::milliseconds(0)))
                      : std::string("the time was up, the game still running"))
            << "\nstandard output:\n"
            << output << "\nstandard error:\n"
            << error;
    const std::string kept = keep(server, last, output, error);
    failure << (kept.empty() ? "\n(VELMORANDIA_KEEP_SCREENSHOTS=<directory> keeps the last screenshot)"
                             : "\nkept: " + kept);
    return failure;
}
