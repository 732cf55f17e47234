// The Windows build under Wine as a player meets its windows: the desktop's close
// ending the game at once at any moment of the intro, a second launch that changes
// nothing on screen of a game in front or only covered, the name and the icon of
// every window the game shows, and the process gone as soon as its window is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "screen_recording.h"
#include "second_launch_lines.h"
#include "terminal.h"
#include "unmap_watch.h"
#include "window_manager.h"
#include "wine_desktop.h"
#include "wine_run.h"

// Last: its macros would rename what the other headers declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace std::chrono_literals;
using std::chrono::milliseconds;
namespace windows = desktop_windows;

namespace {

// How long it takes from |action| on until |done|; 10 s and more when it does not come.
milliseconds timeUntil(
    const std::function<bool()>& done, const std::function<void()>& action = [] {}) {
    const auto start = std::chrono::steady_clock::now();
    action();
    waitFor(done, 10s);
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
}

// How long the game takes to end from |action| on.
milliseconds timeToEnd(WineRun& game, const std::function<void()>& action) {
    return timeUntil([&] { return !game.process().running(); }, action);
}

// The game's window once the window manager manages it; 0 when it does not come.
unsigned long managedWindow(WineRun& game, const XServer& server) {
    waitFor([&] { return !game.process().running() || !wine_desktop::gameWindows(server).empty(); }, 60s);
    const std::vector<unsigned long> windows = wine_desktop::gameWindows(server);
    return windows.empty() ? 0 : windows.front();
}

// Whether the game, started, plays to its prompt.
bool reachesThePrompt(WineRun& game, const XServer& server, const IntroPictures& intro) {
    return waitFor([&] { return !game.process().running() || showsPrompt(server.screenshot(), intro); },
                   INTRO_TIMEOUT) &&
           game.process().running();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

// The game's mapped top-level windows: its own and its message box.
std::vector<std::string> shownWindows(const XServer& server) {
    return lines(server.findWindows("velmorandia.exe"));
}

// The box of |game| started without its datafile; empty when none comes.
std::string boxOfAFailure(WineRun& game) {
    std::filesystem::remove(game.gamePath("velmorandia.dat"));
    game.start();
    std::vector<std::string> boxes;
    waitFor([&] { return !(boxes = game.dialogs()).empty() || !game.process().running(); }, 60s);
    return boxes.empty() ? "" : boxes.front();
}

// A moment of the intro: |later| after the picture that |shows| first finds on screen.
struct Moment {
    const char* name;
    bool (*shows)(const Image& screen, const IntroPictures& intro);
    milliseconds later;
};

bool firstLogo(const Image& screen, const IntroPictures& intro) {
    return screen.contains(intro.firstLogoScreen, 0, 0);
}

bool assembledLogo(const Image& screen, const IntroPictures& intro) {
    return screen.contains(intro.assembledScreen, 0, 0);
}

// Each still is closed as it begins, where a wait that nothing cuts short is longest.
const Moment MOMENTS[] = {
    {"TheFirstLogosStill", firstLogo, 0ms},
    {"TheSlide", firstLogo, 2100ms},
    {"TheAssembledLogosStill", assembledLogo, 0ms},
    {"TheBurnOut", assembledLogo, 2500ms},
    {"TheCaptionsStill", showsCaption, 0ms},
    {"TheFadeIn", showsCaption, 2500ms},
    {"ThePrompt", showsPrompt, 0ms},
};

std::ostream& operator<<(std::ostream& out, const Moment& m) {
    return out << m.name;
}

class WindowsCloseAtAnyMoment : public testing::TestWithParam<Moment> {};

// Under Openbox, as a taskbar's Close or wmctrl -c sends it; Alt+F4 comes the same way.
TEST_P(WindowsCloseAtAnyMoment, TheTaskbarsCloseEndsTheGameAtOnceWith0) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    WindowManager windowManager(server, {"openbox"});
    WineRun game(server);
    game.start();
    const unsigned long window = managedWindow(game, server);
    ASSERT_NE(0u, window) << "no managed window of the game; " << game.standardOutput();
    ASSERT_TRUE(waitFor([&] { return !game.process().running() || GetParam().shows(server.screenshot(), intro); },
                        INTRO_TIMEOUT) &&
                game.process().running())
        << "the moment never came; " << game.standardOutput();
    std::this_thread::sleep_for(GetParam().later);

    const milliseconds ended = timeToEnd(game, [&] { windows::close(server, window); });
    EXPECT_LE(ended.count(), AT_ONCE.count()) << "the close took " << ended.count() << " ms to end the game";
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << game.standardOutput();
}

INSTANTIATE_TEST_SUITE_P(Openbox, WindowsCloseAtAnyMoment, testing::ValuesIn(MOMENTS),
                         [](const testing::TestParamInfo<Moment>& m) { return std::string(m.param.name); });

// Where the game stands when the player launches it again.
enum class Cover {
    // In front with the keyboard: nothing on screen changes.
    Nothing,
    // Under the xterm, a window Wine does not know: Wine can hand it no foreground, only a minimise
    // and restore brings the game, and the desktop shows meanwhile; once the game is in front
    // again, no frame misses it.
    TheXterm,
    // Under another Windows program: raised over it, never minimised, every frame showing the
    // game wherever that program did not stand.
    AWindowsProgram,
};

struct Standing {
    const char* name;
    Cover cover;
};

const Standing STANDINGS[] = {
    {"InFront", Cover::Nothing}, {"CoveredByTheXterm", Cover::TheXterm}, {"CoveredByNotepad", Cover::AWindowsProgram}};

std::ostream& operator<<(std::ostream& out, const Standing& s) {
    return out << s.name;
}

// Puts a window over the game as the player would, and returns it; 0 when it does not come over.
unsigned long cover(Cover how, const XServer& server, WineRun& game, unsigned long xterm,
                    std::unique_ptr<Process>& program) {
    if (how == Cover::TheXterm) {
        server.holdWith("alt", "Tab");
        if (!wine_desktop::becomesActive(server, xterm)) return 0;
    } else {
        program = std::make_unique<Process>(std::vector<std::string>{"wine", "notepad"}, game.gamePath(""),
                                            game.prefix().environment(), game.prefix().path("notepad.out"),
                                            game.prefix().path("notepad.err"));
        waitFor([&] { return windows::list(server, "_NET_CLIENT_LIST").size() > 2; }, 30s);
    }
    const std::vector<unsigned long> clients = windows::list(server, "_NET_CLIENT_LIST");
    const unsigned long over = how == Cover::TheXterm ? xterm : clients.back();
    if (!waitFor([&] { return windows::top(server) == over; }, 10s)) return 0;
    std::this_thread::sleep_for(500ms);  // drawn whole
    return over;
}

// The smallest rectangle that holds every pixel where |a| and |b| differ; empty where none does.
Area differing(const Image& a, const Image& b) {
    int left = a.width(), top = a.height(), right = 0, bottom = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++)
            if (a.at(x, y) != b.at(x, y)) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    return right ? Area{left, top, right - left, bottom - top} : Area{0, 0, 0, 0};
}

// Whether |a| and |b| are the same picture outside |area|.
bool sameBut(Image a, Image b, const Area& area) {
    a.fill(area, Rgb{0, 0, 0});
    b.fill(area, Rgb{0, 0, 0});
    return a.contains(b, 0, 0);
}

class WindowsSecondLaunch : public testing::TestWithParam<Standing> {};

// Recorded at 60 frames a second through the launch: the game comes to the front, and no frame
// misses its picture, where a minimise would show the desktop.
TEST_P(WindowsSecondLaunch, BringsTheGameForwardWithNoFrameMissingItsPicture) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    WindowManager windowManager(server, {"openbox"});
    Terminal terminal(server);
    const unsigned long xterm = wine_desktop::firstManaged(server);
    ASSERT_NE(0u, xterm) << "the xterm is not managed";
    WineRun game(server);
    game.start();
    const unsigned long window = managedWindow(game, server);
    ASSERT_NE(0u, window) << "no managed window of the game; " << game.standardOutput();
    ASSERT_TRUE(reachesThePrompt(game, server, intro)) << "no prompt; " << game.standardOutput();
    ASSERT_TRUE(wine_desktop::becomesActive(server, window));
    std::unique_ptr<Process> program;
    if (GetParam().cover != Cover::Nothing) {
        ASSERT_NE(0u, cover(GetParam().cover, server, game, xterm, program)) << "nothing came over the game";
    }
    const Image before = server.screenshot();

    UnmapWatch watch(server, window);
    ScreenRecording recording(server, 16ms);
    const ExitStatus launched = game.launchAgain("again")->wait(30s);
    // Wine 8 asks the window manager for no activation: over a Windows program the keyboard follows
    // Wine's foreground while Openbox may keep the other window active, and the Escape at the end
    // shows that it went to the game.
    const bool brought = GetParam().cover == Cover::AWindowsProgram || wine_desktop::becomesActive(server, window);
    std::this_thread::sleep_for(500ms);
    recording.stop();

    EXPECT_TRUE(launched.exited && launched.code == 0) << describe(launched);
    EXPECT_NE(std::string::npos, game.launchOutput("again").find(second_launch_lines::BROUGHT))
        << game.launchOutput("again");
    EXPECT_TRUE(brought) << "the game was not brought to the front";
    // Each frame shows the picture the game ends with in front, but where the Windows program stood,
    // which may redraw itself as it loses the front; under the xterm, all of it from the first frame
    // of the end on.
    const Image last = recording.latest();
    const Area covered = GetParam().cover == Cover::AWindowsProgram ? differing(before, last) : Area{0, 0, 0, 0};
    size_t missing = 0;
    bool whole = GetParam().cover != Cover::TheXterm;
    for (size_t i = 0; i < recording.size(); i++) {
        const Image frame = recording.frame(i);
        const bool shown = sameBut(frame, last, covered);
        if (whole && !shown && !missing++)
            frame.savePpm(game.gamePath("missing.ppm"));  // kept with VELMORANDIA_KEEP_RUNS
        whole = whole || shown;
    }
    EXPECT_EQ(0u, missing) << "of " << recording.size() << " frames, " << missing
                           << " miss the picture; the first: " << game.gamePath("missing.ppm");
    if (GetParam().cover != Cover::TheXterm) {
        EXPECT_EQ(0, watch.unmaps()) << "minimised on the way";
    }
    EXPECT_TRUE(showsPrompt(last, intro)) << "the game is not in front at the end";

    server.tapKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Openbox, WindowsSecondLaunch, testing::ValuesIn(STANDINGS),
                         [](const testing::TestParamInfo<Standing>& s) { return std::string(s.param.name); });

// With the failure's box in front, the box is the game's front: a launch leaves both as they are.
TEST(WindowsSecondLaunch, LeavesTheFailuresBoxInFrontAsItIs) {
    XServer server;
    WindowManager windowManager(server, {"openbox"});
    WineRun game(server);
    const std::string failure = boxOfAFailure(game);
    ASSERT_FALSE(failure.empty()) << "no message box; " << game.standardOutput();
    const unsigned long box = std::stoul(failure);
    ASSERT_TRUE(wine_desktop::becomesActive(server, box)) << "the box never had the keyboard";
    const std::vector<std::string> shown = shownWindows(server);
    UnmapWatch gameWindow(server, std::stoul(shown.front()));
    UnmapWatch boxWindow(server, box);

    const ExitStatus launched = game.launchAgain("again")->wait(30s);
    EXPECT_TRUE(launched.exited && launched.code == 0) << describe(launched);
    EXPECT_NE(std::string::npos, game.launchOutput("again").find(second_launch_lines::BROUGHT))
        << game.launchOutput("again");
    EXPECT_EQ(0, gameWindow.unmaps() + boxWindow.unmaps()) << "minimised on the way";
    EXPECT_TRUE(wine_desktop::becomesActive(server, box)) << "the box lost the keyboard";

    server.tapKey("Return");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 255) << describe(status);
}

// A window property as 32-bit items.
std::vector<unsigned long> cardinals(const XServer& server, unsigned long window, const char* name) {
    auto* x = static_cast<Display*>(server.connection());
    Atom actual;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 20, False, XA_CARDINAL, &actual, &format,
                           &items, &after, &data) == Success &&
        data && format == 32) {
        // The X library widens each 32-bit item to a long.
        const auto* v = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < items; i++) values.push_back(v[i] & 0xffffffffUL);
    }
    if (data) XFree(data);
    return values;
}

// The emblem's icon as the Linux package installs it, from the same emblem: ARGB.
std::vector<unsigned long> emblem(int side) {
    const std::string path =
        VELMORANDIA_ICONS_DIR "/" + std::to_string(side) + "x" + std::to_string(side) + "/apps/velmorandia.png";
    const std::string rgba = Process::output("convert '" + path + "' -depth 8 rgba:-");
    std::vector<unsigned long> argb;
    for (size_t p = 0; p + 4 <= rgba.size(); p += 4) {
        const auto c = [&](size_t i) { return static_cast<unsigned long>(static_cast<unsigned char>(rgba[p + i])); };
        argb.push_back(c(3) << 24 | c(0) << 16 | c(1) << 8 | c(2));
    }
    return argb;
}

// What a taskbar and Alt+Tab read of a window: its name, and its icon at each size it has.
void expectNamedWithTheEmblem(const XServer& server, const std::string& window, const char* which) {
    const std::string names = server.properties(window, "WM_NAME _NET_WM_NAME");
    EXPECT_NE(std::string::npos, names.find("WM_NAME(STRING) = \"Velmorandia\"")) << which << ": " << names;
    EXPECT_NE(std::string::npos, names.find("_NET_WM_NAME(UTF8_STRING) = \"Velmorandia\"")) << which << ": " << names;

    const std::vector<unsigned long> icon = cardinals(server, std::stoul(window), "_NET_WM_ICON");
    ASSERT_FALSE(icon.empty()) << which << ": no _NET_WM_ICON";
    for (size_t i = 0; i + 2 <= icon.size(); i += 2 + icon[i] * icon[i + 1]) {
        const int side = static_cast<int>(icon[i]);
        ASSERT_EQ(icon[i], icon[i + 1]);
        ASSERT_LE(i + 2 + icon[i] * icon[i], icon.size());
        const std::vector<unsigned long> expected = emblem(side);
        ASSERT_EQ(static_cast<size_t>(side * side), expected.size()) << which << ": an icon of " << side << " pixels";
        long differing = 0;
        // A pixel wholly transparent has no colour to compare.
        for (int p = 0; p < side * side; p++) {
            const unsigned long shown = icon[i + 2 + static_cast<size_t>(p)], drawn = expected[static_cast<size_t>(p)];
            if (shown != drawn && (shown >> 24 || drawn >> 24)) differing++;
        }
        EXPECT_EQ(0, differing) << which << ": the " << side << " x " << side << " icon is not the emblem";
    }
}

// The game at its prompt and the failure's box, each under Openbox, where a taskbar reads them.
TEST(WindowsWindows, EveryWindowOfTheGameIsNamedVelmorandiaWithTheEmblem) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    WindowManager windowManager(server, {"openbox"});
    {
        WineRun game(server);
        game.start();
        ASSERT_TRUE(reachesThePrompt(game, server, intro)) << "no prompt; " << game.standardOutput();
        const std::vector<std::string> shown = shownWindows(server);
        ASSERT_EQ(1u, shown.size());
        expectNamedWithTheEmblem(server, shown.front(), "the game's window");
        server.tapKey("Escape");
        EXPECT_TRUE(game.wait(30s).exited);
    }
    WineRun failing(server);
    const std::string box = boxOfAFailure(failing);
    ASSERT_FALSE(box.empty()) << "no message box; " << failing.standardOutput();
    expectNamedWithTheEmblem(server, box, "the failure's box");
}

// What Explorer's views show of the executable: the emblem up to 256 pixels.
TEST(WindowsWindows, TheExecutablesIconHoldsTheEmblemFrom16To256Pixels) {
    const ScratchDirectory scratch("icon");
    const std::string icon = scratch.path() + "/A.ico";
    Process::run(std::string(WRESTOOL_PROGRAM) +
                 " --extract --type=14 --name=A '" VELMORANDIA_WINDOWS_RUN_DIR "/velmorandia.exe' > '" + icon + "'");
    const std::string listed = Process::output(std::string(ICOTOOL_PROGRAM) + " --list '" + icon + "'");
    std::vector<std::string> sides;
    const std::regex entry("--width=(\\d+) --height=\\1");
    for (std::sregex_iterator i(listed.begin(), listed.end(), entry), end; i != end; ++i) sides.push_back((*i)[1]);
    EXPECT_EQ((std::vector<std::string>{"16", "32", "48", "256"}), sides) << listed;
}

// How the game ends: Escape at the prompt, or the failure's box answered.
struct Ending {
    const char* name;
    bool windowManager;
    bool failure;  // the datafile missing: the box, then Return on it
};

const Ending ENDINGS[] = {
    {"EscapeUnderOpenbox", true, false},
    {"EscapeWithoutAWindowManager", false, false},
    {"TheFailuresBoxUnderOpenbox", true, true},
    {"TheFailuresBoxWithoutAWindowManager", false, true},
};

std::ostream& operator<<(std::ostream& out, const Ending& e) {
    return out << e.name;
}

class WindowsExit : public testing::TestWithParam<Ending> {};

// Timed from the key that ends it: a second launch meanwhile would find it playing. A failure's
// box, timed from the game's window, comes at once too.
TEST_P(WindowsExit, TheProcessEndsAtOnceAfterTheKeyThatEndsIt) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    std::unique_ptr<WindowManager> windowManager;
    if (GetParam().windowManager)
        windowManager = std::make_unique<WindowManager>(server, std::vector<std::string>{"openbox"});
    WineRun game(server);
    if (GetParam().failure) std::filesystem::remove(game.gamePath("velmorandia.dat"));
    game.start();
    milliseconds ended;
    if (GetParam().failure) {
        ASSERT_TRUE(waitFor([&] { return !game.process().running() || !shownWindows(server).empty(); }, 60s))
            << "no window; " << game.standardOutput();
        std::vector<std::string> boxes;
        const milliseconds boxCame =
            timeUntil([&] { return !(boxes = game.dialogs()).empty() || !game.process().running(); });
        ASSERT_FALSE(boxes.empty()) << "no message box; " << game.standardOutput();
        EXPECT_LE(boxCame.count(), AT_ONCE.count())
            << "the box came " << boxCame.count() << " ms after the game's window";
        // Its button answers Return once the box has the keyboard: where no window manager gives
        // it, the pointer over it does.
        game.pointAt(boxes.front());
        std::this_thread::sleep_for(500ms);
        ended = timeToEnd(game, [&] { server.tapKey("Return"); });
    } else {
        ASSERT_TRUE(reachesThePrompt(game, server, intro)) << "no prompt; " << game.standardOutput();
        ended = timeToEnd(game, [&] { server.tapKey("Escape"); });
    }
    EXPECT_LE(ended.count(), AT_ONCE.count()) << "the process ended " << ended.count() << " ms after the key";
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == (GetParam().failure ? 255 : 0)) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowsExit, testing::ValuesIn(ENDINGS),
                         [](const testing::TestParamInfo<Ending>& e) { return std::string(e.param.name); });

// The full screen the game ends from: its own, or the library's DirectDraw one, named by the
// configuration, whose shutdown restores the display mode and takes its time under Wine.
struct FullScreen {
    const char* name;
    const char* configuration;
};

const FullScreen FULL_SCREENS[] = {{"TheGamesOwn", ""}, {"TheLibrarys", "[graphics]\ngfx_card = DXAC\n"}};

std::ostream& operator<<(std::ostream& out, const FullScreen& f) {
    return out << f.name;
}

class WindowsLaunchAfterEscape : public testing::TestWithParam<FullScreen> {};

// Two launches as soon as the player has pressed Escape, where a game on its way out would take
// them for one that plays: one of them plays, the other brings it.
TEST_P(WindowsLaunchAfterEscape, PlaysWhileTheGameBeforeEnds) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    WineRun game(server);
    game.configure(GetParam().configuration);
    game.start();
    ASSERT_TRUE(reachesThePrompt(game, server, intro)) << "no prompt; " << game.standardOutput();
    server.tapKey("Escape");
    const std::vector<std::string> names = {"again", "also"};
    std::vector<std::unique_ptr<Process>> launches;
    for (const std::string& name : names) launches.push_back(game.launchAgain(name));
    ASSERT_TRUE(waitFor(
        [&] { return !(launches[0]->running() || launches[1]->running()) || firstLogo(server.screenshot(), intro); },
        60s))
        << "no launch played: " << game.launchOutput("again") << game.launchOutput("also");
    const int plays = theOneThatPlays(game, launches, names, 10s);
    ASSERT_NE(-1, plays);
    EXPECT_TRUE(launches[plays]->running()) << "neither plays";
    EXPECT_EQ(1u, shownWindows(server).size()) << "not one game";
    server.tapKey("Escape");
    launches[plays]->stop(1s);
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowsLaunchAfterEscape, testing::ValuesIn(FULL_SCREENS),
                         [](const testing::TestParamInfo<FullScreen>& f) { return std::string(f.param.name); });

}  // namespace
