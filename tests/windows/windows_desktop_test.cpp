// The Windows build under Wine on a desktop as a player has one: Openbox, and an
// xterm that has the focus when the game starts from it. The keyboard taken at
// the start, Alt+Tab away and back and a minimised game restored with the
// picture whole, Alt+F4 ending it, a second launch bringing the game to the
// front, two launches at once giving one game; the rows of the table share one
// desktop. And the manifest, and the picture of a prefix set to 144 dpi.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_wait.h"
#include "second_launch_lines.h"
#include "terminal.h"
#include "window_manager.h"
#include "wine_desktop.h"
#include "wine_run.h"

using namespace std::chrono_literals;
namespace windows = desktop_windows;

namespace {

// How long a busy window manager leaves a request waiting: well within the second that a launch watches
// the window it restored.
constexpr auto BUSY_FOR = 200ms;
// The Motif hints' function of minimising a window.
constexpr unsigned long MWM_FUNC_MINIMIZE = 1UL << 3;

// Openbox on a server of the picture's own size and an xterm in front: the desktop a player starts the game from.
struct Session {
    Session() : windowManager(server, {"openbox"}), terminal(server) {}

    XServer server;
    WindowManager windowManager;
    Terminal terminal;
};

// The game under a Wine of its own on a session's desktop.
struct Desktop {
    explicit Desktop(Session& session) : server(session.server), windowManager(session.windowManager), game(server) {}

    const XServer& server;
    WindowManager& windowManager;
    WineRun game;
    unsigned long xterm = 0, window = 0;
    const IntroPictures intro{VELMORANDIA_WINDOWS_RUN_DIR};
    const PictureFit fit{server.width(), server.height()};

    bool active(unsigned long which) const { return wine_desktop::becomesActive(server, which); }
    bool onTop(unsigned long which) const {
        return waitFor([&] { return windows::top(server) == which; }, 10s);
    }

    void altTab() const { server.holdWith("alt", "Tab"); }
    bool minimiseAsked(Process& launch) const;

    // The game's window over the whole screen, its one monitor, within a few seconds.
    bool coversTheScreen() const {
        int x = -1, y = -1, width = 0, height = 0;
        const bool covers = waitFor(
            [&] {
                return server.windowGeometry(windows::hex(window), x, y, width, height) && x == 0 && y == 0 &&
                       width == server.width() && height == server.height();
            },
            10s);
        if (!covers) ADD_FAILURE() << width << " x " << height << " at (" << x << ", " << y << ")";
        return covers;
    }

    // The whole screen as |picture|: the picture's own size, nothing else on it.
    ScreenMark wholeScreen(const char* what, const Image& picture) const {
        return {what, IntroPictures::screen(), [&picture](const Image& s) { return s.contains(picture, 0, 0); }};
    }

    void waitForFirstLogo() {
        ASSERT_TRUE(waitToSee(server, game, wholeScreen("the first logo alone", intro.firstLogoScreen), INTRO_TIMEOUT));
    }

    void waitForPrompt() { ASSERT_TRUE(waitToSee(server, game, fit.promptMark(intro), INTRO_TIMEOUT)); }

    // The whole picture at the prompt, as it was before the game went away.
    void expectPromptWhole(const char* after) const {
        Image screen;
        const bool whole = waitFor(
            [&] {
                screen = server.screenshot();
                return fit.showsPrompt(screen, intro) && fullColourTitle(screen, intro).wrong == 0 &&
                       fit.litAround(screen) == 0;
            },
            10s);
        screen.savePpm(game.gamePath("screen.ppm"));  // kept with VELMORANDIA_KEEP_RUNS
        EXPECT_TRUE(whole) << "the picture is not whole " << after << ": " << game.gamePath("screen.ppm");
    }

    void awayAndBack(const char* when) {
        altTab();
        EXPECT_TRUE(active(xterm)) << "Alt+Tab " << when << " did not reach the xterm";
        EXPECT_TRUE(onTop(xterm)) << "the game stays over the xterm " << when;
        altTab();
        EXPECT_TRUE(active(window)) << "Alt+Tab " << when << " did not bring the game back";
        EXPECT_TRUE(onTop(window));
    }

    void minimiseAndRestore() {
        // The window's minimise box, as Wine tells the desktop of it: the Motif hints' minimise function,
        // which a desktop that honours the hints offers in its taskbar.
        const std::string hints = server.properties(windows::hex(window), "_MOTIF_WM_HINTS");
        std::smatch functions;
        EXPECT_TRUE(std::regex_search(hints, functions, std::regex("= 0x[0-9a-f]+, (0x[0-9a-f]+)")) &&
                    (std::stoul(functions[1], nullptr, 16) & MWM_FUNC_MINIMIZE))
            << "the game's window has no minimise box: " << hints;
        Process::run(server.clientEnvironment() + "xdotool windowminimize " + windows::hex(window));
        EXPECT_TRUE(waitFor(
            [&] {
                return server.properties(windows::hex(window), "_NET_WM_STATE").find("HIDDEN") != std::string::npos;
            },
            10s))
            << "not minimised";
        Process::run(server.clientEnvironment() + "xdotool windowactivate " + windows::hex(window));
        EXPECT_TRUE(active(window)) << "not restored";
    }

    // A second launch ends at once with the information line and 0, having brought the game to the front.
    // With |busyWindowManager| the window manager handles the launch's minimise only after its restore, as
    // a loaded one does: it is stopped from the launch until a moment after the minimise is asked.
    void launchAgain(bool busyWindowManager = false) {
        if (busyWindowManager) windowManager.signal(SIGSTOP);
        const auto again = game.launchAgain("again");
        if (busyWindowManager) {
            const bool asked = minimiseAsked(*again);
            std::this_thread::sleep_for(BUSY_FOR);
            windowManager.signal(SIGCONT);
            ASSERT_TRUE(asked) << "the second launch never asked for the game's minimise";
        }
        const ExitStatus status = again->wait(30s);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
        EXPECT_NE(std::string::npos, game.launchOutput("again").find(second_launch_lines::BROUGHT))
            << game.launchOutput("again");
        EXPECT_TRUE(active(window)) << "the game was not brought to the front: active "
                                    << windows::hex(windows::active(server));
        EXPECT_TRUE(onTop(window)) << "the game stays under the xterm";
        EXPECT_EQ(1u, wine_desktop::gameWindows(server).size()) << "more than one game";
    }
};

// Whether a client asks the window manager to minimise a window (WM_CHANGE_STATE to IconicState, sent to
// the root) before |launch| ends, within 30 s.
bool Desktop::minimiseAsked(Process& launch) const {
    Display* display = static_cast<Display*>(server.connection());
    const Window root = DefaultRootWindow(display);
    const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    bool asked = false;
    waitFor(
        [&] {
            while (!asked && XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                asked = event.type == ClientMessage && event.xclient.message_type == changeState &&
                        event.xclient.data.l[0] == IconicState;
            }
            return asked || !launch.running();
        },
        30s);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return asked;
}

// The desktop's close; the game ends at once, whatever it is showing.
void expectEndedAtOnce(WineRun& game, const char* by) {
    EXPECT_TRUE(waitFor([&] { return !game.process().running(); }, 5s)) << by << " did not end the game";
}

struct DesktopCase {
    const char* name;
    // Lines of an allegro.cfg beside the game, none when empty: the library's own full screen, where
    // the game's cannot be made.
    const char* allegroConfig;
    // What the player does once the game has the keyboard; then, unless that ended it, Escape is
    // typed at the prompt.
    std::function<void(Desktop&)> play;
};

const DesktopCase CASES[] = {
    {"EscapeTypedAtThePrompt", "", [](Desktop&) {}},
    {"EscapeTypedAtThePromptOfTheLibrarysFullScreen", "[graphics]\ngfx_card = DXAC\n", [](Desktop&) {}},
    {"AltTabAwayAndBackAtThePrompt", "",
     [](Desktop& d) {
         d.waitForPrompt();
         d.awayAndBack("at the prompt");
         d.expectPromptWhole("after Alt+Tab at the prompt");
     }},
    {"AltTabAwayAndBackDuringTheIntro", "",
     [](Desktop& d) {
         // Away as the assembled logo's two seconds begin, back within them: nothing is drawn
         // meanwhile, so only the picture kept shows the logo again.
         ASSERT_TRUE(
             waitToSee(d.server, d.game, d.wholeScreen("the assembled logo", d.intro.assembledScreen), INTRO_TIMEOUT));
         d.awayAndBack("during the intro");
         const Area canvas = d.intro.canvas();
         EXPECT_TRUE(waitFor(
             [&] {
                 return d.server.screenshot().count(canvas.x, canvas.y, canvas.w, canvas.h, isBlack) <
                        canvas.w * canvas.h;
             },
             500ms))
             << "the logo did not come back with the game";
         d.waitForPrompt();
         d.expectPromptWhole("after Alt+Tab during the intro");
     }},
    {"MinimisedAndRestoredAtThePrompt", "",
     [](Desktop& d) {
         d.waitForPrompt();
         d.minimiseAndRestore();
         d.expectPromptWhole("after a minimise and restore");
     }},
    {"SecondLaunchFromTheXterm", "",
     [](Desktop& d) {
         d.waitForPrompt();
         d.altTab();
         ASSERT_TRUE(d.active(d.xterm)) << "Alt+Tab did not reach the xterm";
         d.launchAgain();
         d.expectPromptWhole("brought to the front");
     }},
    {"SecondLaunchWhileTheWindowManagerIsBusy", "",
     [](Desktop& d) {
         d.waitForPrompt();
         d.altTab();
         ASSERT_TRUE(d.active(d.xterm)) << "Alt+Tab did not reach the xterm";
         d.launchAgain(true);
         d.expectPromptWhole("brought to the front past a busy window manager");
     }},
    {"AltF4DuringTheIntro", "",
     [](Desktop& d) {
         d.waitForFirstLogo();
         d.server.holdWith("alt", "F4");
         expectEndedAtOnce(d.game, "Alt+F4 during the intro");
     }},
    {"AltF4AtThePrompt", "",
     [](Desktop& d) {
         d.waitForPrompt();
         d.server.holdWith("alt", "F4");
         expectEndedAtOnce(d.game, "Alt+F4 at the prompt");
     }},
    {"TheTaskbarsCloseDuringTheIntro", "",
     [](Desktop& d) {
         d.waitForFirstLogo();
         windows::close(d.server, d.window);
         expectEndedAtOnce(d.game, "the taskbar's Close");
     }},
    {"SecondLaunchWhileMinimised", "",
     [](Desktop& d) {
         d.waitForPrompt();
         Process::run(d.server.clientEnvironment() + "xdotool windowminimize " + windows::hex(d.window));
         ASSERT_TRUE(d.active(d.xterm)) << "the xterm did not get the focus back";
         d.launchAgain();
         d.expectPromptWhole("restored by a second launch");
     }},
};

std::ostream& operator<<(std::ostream& out, const DesktopCase& c) {
    return out << c.name;
}

// The rows share one desktop, each leaving it as it found it: the game gone, the xterm active. ctest runs
// the table in shards, a desktop each.
class WindowsOnADesktop : public testing::TestWithParam<DesktopCase> {
protected:
    static void SetUpTestSuite() {
        session_ = std::make_unique<Session>();
        xterm_ = wine_desktop::firstManaged(session_->server);
    }
    static void TearDownTestSuite() { session_.reset(); }

    void TearDown() override {
        const XServer& server = session_->server;
        EXPECT_TRUE(waitFor([&] { return wine_desktop::gameWindows(server).empty(); }, 10s))
            << "the game's window outlived the game";
        if (windows::active(server) != xterm_)
            Process::run(server.clientEnvironment() + "xdotool windowactivate " + windows::hex(xterm_));
    }

    static inline std::unique_ptr<Session> session_;
    static inline unsigned long xterm_ = 0;
};

TEST_P(WindowsOnADesktop, TheGameTakesTheKeyboardAtTheStartAndEndsWith0) {
    Desktop d(*session_);
    d.xterm = xterm_;
    ASSERT_NE(0u, d.xterm) << "the xterm is not managed";
    ASSERT_TRUE(d.active(d.xterm));

    if (*GetParam().allegroConfig) std::ofstream(d.game.gamePath("allegro.cfg")) << GetParam().allegroConfig;
    d.game.start();
    ASSERT_TRUE(
        waitFor([&] { return !d.game.process().running() || !wine_desktop::gameWindows(d.server).empty(); }, 60s))
        << "no managed window of the game; " << d.game.standardOutput();
    d.window = wine_desktop::gameWindows(d.server).front();
    ASSERT_TRUE(d.active(d.window)) << "the game did not take the keyboard from the xterm: active "
                                    << windows::hex(windows::active(d.server)) << ", focus "
                                    << windows::hex(d.server.focusedWindow());
    EXPECT_TRUE(d.coversTheScreen()) << "the game's window is not over the whole monitor";

    GetParam().play(d);
    // A row that failed has said why; the game it left may never reach the prompt.
    if (HasFailure()) return;
    if (d.game.process().running()) {
        d.waitForPrompt();
        d.server.tapKey("Escape");
    }
    const ExitStatus status = d.game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << d.game.standardOutput();
    EXPECT_TRUE(d.windowManager.running()) << d.windowManager.errors();
}

INSTANTIATE_TEST_SUITE_P(Openbox, WindowsOnADesktop, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<DesktopCase>& c) { return std::string(c.param.name); });

// Where no window manager takes Alt+F4, the library's keyboard closes the window as Windows does.
TEST(WindowsClose, AltF4WithoutAWindowManagerEndsTheGameWith0) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    WineRun game(server);
    game.start();
    ASSERT_TRUE(waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT));
    server.holdWith("alt", "F4");
    expectEndedAtOnce(game, "Alt+F4");
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << game.standardOutput();
}

// A taskbar along the bottom of the screen: a dock that reserves its rows of the work area.
class Panel {
public:
    Panel(const XServer& server, int height) : display_(static_cast<Display*>(server.connection())) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, server.height() - height,
                                      static_cast<unsigned>(server.width()), static_cast<unsigned>(height), 0, 0,
                                      WhitePixel(display_, DefaultScreen(display_)));
        const Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        // Left, right, top, bottom; then the start and end of each along its edge.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, server.width() - 1};
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~Panel() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

private:
    Display* display_;
    Window window_;
};

// A desktop's taskbar leaves the monitor's work area short of it: the game covers the whole monitor
// all the same, the taskbar under it, and shows the picture of a monitor of that size.
TEST(WindowsPanel, TheGameCoversTheTaskbarAndShowsThePictureOfTheWholeMonitor) {
    Session session;
    const Panel panel(session.server, 40);
    ASSERT_TRUE(waitFor(
        [&] {
            return session.server.properties("", "_NET_WORKAREA").find(std::to_string(session.server.height() - 40)) !=
                   std::string::npos;
        },
        10s))
        << "the window manager leaves no room for the panel: " << session.server.properties("", "_NET_WORKAREA");
    Desktop d(session);
    d.game.start();
    ASSERT_TRUE(
        waitFor([&] { return !d.game.process().running() || !wine_desktop::gameWindows(d.server).empty(); }, 60s))
        << "no managed window of the game; " << d.game.standardOutput();
    d.window = wine_desktop::gameWindows(d.server).front();
    ASSERT_TRUE(d.coversTheScreen()) << "the game's window leaves the taskbar out";
    d.waitForPrompt();
    d.expectPromptWhole("with a taskbar on the desktop");
    d.server.tapKey("Escape");
    const ExitStatus status = d.game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << d.game.standardOutput();
}

// What the system reads of the manifest, by each element's namespace as it reads them.
std::string manifestValue(const std::string& manifest, const std::string& element, const std::string& space) {
    return Process::output(std::string(XMLLINT_PROGRAM) + " --xpath \"string(//*[local-name()='" + element +
                           "' and namespace-uri()='" + space + "'])\" '" + manifest + "'");
}

TEST(WindowsManifest, DeclaresPerMonitorDpiAwarenessAndEveryWindowsFromVistaTo11) {
    const ScratchDirectory scratch("manifest");
    const std::string manifest = scratch.path() + "/velmorandia.manifest";
    Process::run(std::string(WRESTOOL_PROGRAM) +
                 " --extract --raw --type=24 --name=1 '" VELMORANDIA_WINDOWS_RUN_DIR "/velmorandia.exe' > '" +
                 manifest + "'");
    Process::run(std::string(XMLLINT_PROGRAM) + " --noout '" + manifest + "'");  // well formed, or it fails

    // Windows 10 from 1703 reads the newer element and takes its first value it knows; older ones the other.
    EXPECT_EQ("PerMonitorV2, PerMonitor\n",
              manifestValue(manifest, "dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"));
    EXPECT_EQ("true/pm\n",
              manifestValue(manifest, "dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"));

    const std::string ids = Process::output(std::string(XMLLINT_PROGRAM) +
                                            " --xpath \"//*[local-name()='supportedOS' and namespace-uri()="
                                            "'urn:schemas-microsoft-com:compatibility.v1']/@Id\" '" +
                                            manifest + "'");
    const struct {
        const char* version;
        const char* id;
    } versions[] = {
        {"Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},     {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},         {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    for (const auto& v : versions)
        EXPECT_NE(std::string::npos, ids.find(std::string("\"") + v.id + "\""))
            << "Windows " << v.version << ": " << ids;
}

// Double-clicks that come together: one game plays, the other launch ends with the line and 0.
TEST(WindowsOneGame, TwoLaunchesAtOnceGiveOneGame) {
    Session session;
    Desktop d(session);
    const std::vector<std::string> names = {"first", "second"};
    std::vector<std::unique_ptr<Process>> launches;
    for (const std::string& name : names) launches.push_back(d.game.launchAgain(name));

    const int plays = theOneThatPlays(d.game, launches, names, 60s);
    ASSERT_NE(-1, plays);
    Process& playing = *launches[plays];
    const std::string& name = names[plays];
    ASSERT_TRUE(waitToSee(d.server, {playing, d.game.prefix().path(name + ".out"), d.game.prefix().path(name + ".err")},
                          d.fit.promptMark(d.intro), INTRO_TIMEOUT))
        << "the other launch does not play to the prompt";
    EXPECT_EQ(1u, wine_desktop::gameWindows(d.server).size()) << "more than one game";
    d.server.tapKey("Escape");
    const ExitStatus played = playing.wait(30s);
    EXPECT_TRUE(played.exited && played.code == 0) << describe(played);
}

// A monitor scaled to 150 %: the system must neither scale the window nor shrink the monitor it
// reports, so the picture is the one of a monitor at 96 dpi, pixel for pixel.
TEST(WindowsDpi, APrefixAt144DpiShowsThePictureOf96Dpi) {
    struct Run {
        explicit Run(int dpi) : server(1280, 720), game(server) {
            game.prefix().run("wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                              std::to_string(dpi) + " /f");
            game.prefix().waitForProcesses();
        }
        XServer server;
        WineRun game;
    };
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    Run usual(96), scaled(144);
    usual.game.start();
    scaled.game.start();

    Image pictures[2];
    Run* runs[] = {&usual, &scaled};
    for (int i = 0; i < 2; i++) {
        const PictureFit fit(runs[i]->server.width(), runs[i]->server.height());
        ASSERT_TRUE(waitToSee(runs[i]->server, runs[i]->game, fit.promptMark(intro), INTRO_TIMEOUT))
            << (i ? "144" : "96") << " dpi";
        pictures[i] = runs[i]->server.screenshot();
    }
    pictures[1].savePpm(scaled.game.gamePath("screen.ppm"));
    // The prompt's frame is the last: the screens stay as they are now.
    EXPECT_TRUE(pictures[1].contains(pictures[0], 0, 0))
        << "at 144 dpi the picture differs from the one at 96 dpi: " << scaled.game.gamePath("screen.ppm");
    for (Run* run : runs) {
        run->server.holdKey("Escape");
        const ExitStatus status = run->game.wait(30s);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    }
}

}  // namespace
