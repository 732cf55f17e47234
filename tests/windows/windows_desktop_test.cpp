// The Windows build under Wine on a desktop as a player has one: Openbox, and an
// xterm that has the focus when the game starts from it. The keyboard taken at
// the start, Alt+Tab away and back and a minimised game restored with the
// picture whole, Alt+F4 ending it, a second launch bringing the game to the
// front, two launches at once giving one game. And the manifest, and the
// picture of a prefix set to 144 dpi.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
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

// Openbox on a server of the picture's own size, an xterm in front, and the game under a Wine of its own.
struct Desktop {
    Desktop() : windowManager(server, {"openbox"}), terminal(server), game(server) {}

    XServer server;
    WindowManager windowManager;
    Terminal terminal;
    WineRun game;
    unsigned long xterm = 0, window = 0;
    const IntroPictures intro{VELMORANDIA_WINDOWS_RUN_DIR};
    const PictureFit fit{server.width(), server.height()};

    bool active(unsigned long which) const { return wine_desktop::becomesActive(server, which); }
    bool onTop(unsigned long which) const {
        return waitFor([&] { return windows::top(server) == which; }, 10s);
    }

    // Another launch in the same Wine session, as a second double-click makes one.
    std::unique_ptr<Process> launch(const std::string& name) const {
        return std::make_unique<Process>(game.prefix().path("start"), game.gamePath(""), game.prefix().environment(),
                                         game.prefix().path(name + ".out"), game.prefix().path(name + ".err"));
    }

    void altTab() const { server.holdWith("alt", "Tab"); }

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
    void launchAgain() {
        const auto again = launch("again");
        const ExitStatus status = again->wait(30s);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
        EXPECT_NE(std::string::npos, readFile(game.prefix().path("again.out")).find(second_launch_lines::BROUGHT))
            << readFile(game.prefix().path("again.out"));
        EXPECT_TRUE(active(window)) << "the game was not brought to the front: active "
                                    << windows::hex(windows::active(server));
        EXPECT_TRUE(onTop(window)) << "the game stays under the xterm";
        EXPECT_EQ(1u, wine_desktop::gameWindows(server).size()) << "more than one game";
    }
};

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

class WindowsOnADesktop : public testing::TestWithParam<DesktopCase> {};

TEST_P(WindowsOnADesktop, TheGameTakesTheKeyboardAtTheStartAndEndsWith0) {
    Desktop d;
    d.xterm = wine_desktop::firstManaged(d.server);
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

    GetParam().play(d);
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
    Desktop d;
    std::vector<std::unique_ptr<Process>> launches;
    for (const char* name : {"first", "second"}) launches.push_back(d.launch(name));

    ASSERT_TRUE(waitFor([&] { return !launches[0]->running() || !launches[1]->running(); }, 60s))
        << "both launches play";
    const size_t ended = launches[0]->running() ? 1 : 0;
    const ExitStatus status = launches[ended]->wait(0s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    const std::string out = readFile(d.game.prefix().path(std::string(ended ? "second" : "first") + ".out"));
    EXPECT_NE(std::string::npos, out.find(second_launch_lines::BROUGHT)) << out;

    Process& playing = *launches[1 - ended];
    const std::string name = ended ? "first" : "second";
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
