// The real binary launched again on the display of a game that plays, and
// several launched at the same moment: one game, brought to the front; every
// other launch ends at once with 0 and one line, showing nothing.
#include <gtest/gtest.h>

// After the test library, whose names the X library's macros (None, Bool) would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop_windows.h"
#include "escape_end.h"
#include "game_run.h"
#include "intro_phases.h"
#include "screen_wait.h"
#include "second_launch_lines.h"
#include "trace_line.h"
#include "window_manager.h"

using namespace std::chrono_literals;

namespace {

namespace windows = desktop_windows;
using second_launch_lines::BROUGHT;
using second_launch_lines::NOT_BROUGHT;

// The workspace that the stand-in window manager shows.
const long CURRENT_DESKTOP = 2;

// What the player's desktop sees of the game: a client of the tests' own on
// the server, watching the top-level windows.
class Desktop {
public:
    explicit Desktop(const XServer& server) : x_(XOpenDisplay(server.display().c_str())) {
        if (!x_) throw std::runtime_error("cannot connect to " + server.display());
        XSelectInput(x_, root(), SubstructureNotifyMask);
    }
    ~Desktop() { XCloseDisplay(x_); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The mapped top-level window on top of the others.
    Window top() const {
        Window rootWindow, parent, *children = nullptr, found = None;
        unsigned int count = 0;
        XQueryTree(x_, root(), &rootWindow, &parent, &children, &count);
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x_, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        if (children) XFree(children);
        return found;
    }

    // What a window manager does for an activation request: the window on top, with the focus.
    void activate(Window window) {
        XRaiseWindow(x_, window);
        XSetInputFocus(x_, window, RevertToParent, CurrentTime);
        XSync(x_, False);
    }

    Window focus() const {
        Window window;
        int revert;
        XGetInputFocus(x_, &window, &revert);
        return window;
    }

    // Another program the player turned to: a window over the whole screen, with the focus.
    Window cover() {
        const Window window = XCreateSimpleWindow(x_, root(), 0, 0, static_cast<unsigned>(DisplayWidth(x_, 0)),
                                                  static_cast<unsigned>(DisplayHeight(x_, 0)), 0, 0, WhitePixel(x_, 0));
        XMapRaised(x_, window);
        XSync(x_, False);
        XSetInputFocus(x_, window, RevertToParent, CurrentTime);
        XSync(x_, False);
        return window;
    }

    // What an EWMH window manager announces, its current workspace among it, without its
    // managing anything: the requests sent to it reach this client, and none is carried out.
    void announceWindowManager() {
        const Window check = XCreateSimpleWindow(x_, root(), -1, -1, 1, 1, 0, 0, 0);
        const Atom property = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
        for (const Window on : {check, root()})
            XChangeProperty(x_, on, property, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check), 1);
        XChangeProperty(x_, root(), XInternAtom(x_, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&CURRENT_DESKTOP), 1);
        XSync(x_, False);
    }

    struct Events {
        std::vector<Window> mapped;
        // The requests to the window manager, in their order: their names and messages.
        std::vector<std::string> requestNames;
        std::vector<XClientMessageEvent> requests;
    };
    // The top-level windows mapped and the requests made since the last call.
    Events events() {
        XSync(x_, False);
        Events seen;
        while (XPending(x_)) {
            XEvent event;
            XNextEvent(x_, &event);
            if (event.type == MapNotify) seen.mapped.push_back(event.xmap.window);
            if (event.type == ClientMessage) {
                char* name = XGetAtomName(x_, event.xclient.message_type);
                seen.requestNames.emplace_back(name);
                XFree(name);
                seen.requests.push_back(event.xclient);
            }
        }
        return seen;
    }

private:
    Window root() const { return DefaultRootWindow(x_); }

    Display* x_;
};

// A launch that finds a game playing: it ends at once with 0 and |line|, with no message box.
void expectEndsAtOnce(GameRun& launch, const char* line = BROUGHT) {
    const ExitStatus status = launch.wait(10s);
    EXPECT_TRUE(status.exited) << "the launch did not end: " << describe(status);
    EXPECT_EQ(0, status.code);
    EXPECT_TRUE(std::regex_match(launch.standardOutput(), std::regex(traceLinePattern(regexEscape(line)))))
        << "standard output was: " << launch.standardOutput();
    EXPECT_EQ("", launch.messageBoxArguments());
}

// One more launch, which maps no window; what the desktop saw meanwhile.
Desktop::Events launchAgain(const XServer& server, Desktop& desktop, const char* line = BROUGHT) {
    desktop.events();
    GameRun launch(server);
    expectEndsAtOnce(launch, line);
    Desktop::Events seen = desktop.events();
    EXPECT_TRUE(seen.mapped.empty()) << seen.mapped.size() << " windows mapped during the launch";
    return seen;
}

// With no window manager (or a stale announcement of one) the second launch
// raises the game and gives it the focus; with one, it asks it to, as an
// application asks (source 1), the game moved to the current workspace first. A
// window manager that does not bring it leaves the player where they were: the
// launch says so.
TEST(SecondLaunch, BringsThePlayingGameToTheFront) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    Desktop desktop(server);
    GameRun first(server);
    ASSERT_TRUE(waitToSee(server, first, promptMark(intro), INTRO_TIMEOUT));
    const Window game = desktop.top();

    // None, or one that has exited and left its announcement on the root: naming a window that is
    // gone, or one that took its number since and does not name itself.
    const std::pair<const char*, std::function<void()>> desktops[] = {
        {"no window manager", [] {}},
        {"an exited one's window",
         [&] {
             { const WindowManager killed(server, {VELMORANDIA_LATE_WINDOW_MANAGER}); }
             // Its window goes once the server has seen its connection close.
             const std::string named = server.properties("", "_NET_SUPPORTING_WM_CHECK");
             std::smatch window;
             std::regex_search(named, window, std::regex("0x[0-9a-f]+"));
             EXPECT_TRUE(
                 waitFor([&] { return server.properties(window.str()).find("BadWindow") != std::string::npos; }, 5s))
                 << named;
         }},
        {"another window",
         [&] {
             Display* x = static_cast<Display*>(server.connection());
             XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                             PropModeReplace, reinterpret_cast<const unsigned char*>(&game), 1);
             XSync(x, False);
         }},
    };
    for (const auto& [stale, leave] : desktops) {
        SCOPED_TRACE(stale);
        leave();
        desktop.cover();
        ASSERT_FALSE(showsPrompt(server.screenshot(), intro)) << "the window over the game does not hide it";
        launchAgain(server, desktop);
        EXPECT_TRUE(waitToSee(server, first, promptMark(intro), 5s))
            << "the game was not brought over the window in front of it";
        EXPECT_EQ(game, desktop.top());
        EXPECT_EQ(game, desktop.focus());
    }
    {
        SCOPED_TRACE("a window manager that does not bring the game");
        desktop.announceWindowManager();
        const Window other = desktop.cover();
        const Desktop::Events seen = launchAgain(server, desktop, NOT_BROUGHT);
        ASSERT_EQ((std::vector<std::string>{"_NET_WM_DESKTOP", "_NET_ACTIVE_WINDOW"}), seen.requestNames)
            << "not the game moved to the current workspace, then asked for";
        for (const XClientMessageEvent& request : seen.requests) {
            EXPECT_EQ(game, request.window);
            EXPECT_EQ(32, request.format);
        }
        EXPECT_EQ(CURRENT_DESKTOP, seen.requests[0].data.l[0]) << "not moved to the current workspace";
        EXPECT_EQ(1, seen.requests[0].data.l[1]) << "the source is not an application";
        EXPECT_EQ(1, seen.requests[1].data.l[0]) << "the source is not an application";
        EXPECT_NE(0, seen.requests[1].data.l[1]) << "no time stamp";
        EXPECT_EQ(other, desktop.top()) << "the launch raised the game itself, over the window manager's head";
        EXPECT_EQ(other, desktop.focus());
        // The keyboard reaches the game through the focus alone.
        desktop.activate(game);
    }

    EXPECT_TRUE(first.process().running());
    server.tapKey("Escape");
    expectEndedByEscape(first, "Escape did not end the game brought to the front");
}

// A game that failed shows its box over its emptied window: under Openbox a launch meanwhile
// brings nothing over the box, which keeps the keyboard.
TEST(SecondLaunch, LeavesTheFailuresBoxInFront) {
    XServer server;
    WindowManager openbox(server, {"openbox"});
    Desktop desktop(server);
    GameRun::Options options;
    options.prepare = [](const std::string& directory) {
        std::filesystem::resize_file(directory + "/velmorandia.dat", 100);
    };
    GameRun first(server, options);
    unsigned long box = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string found = server.findWindows("^xmessage$");
            if (!found.empty()) box = std::stoul(found);
            return box != 0 || !first.process().running();
        },
        INTRO_TIMEOUT))
        << "no box; " << first.standardOutput();
    ASSERT_TRUE(waitFor([&] { return windows::top(server) == box && windows::active(server) == box; }, 5s))
        << "the box is not in front with the keyboard";

    launchAgain(server, desktop);
    std::this_thread::sleep_for(500ms);  // what the window manager was asked for, carried out
    EXPECT_EQ(box, windows::top(server)) << "a window was brought over the box";
    EXPECT_EQ(box, windows::active(server));
    EXPECT_TRUE(first.process().running()) << "the box went";
}

// Whether |pid| holds a socket: a launch's first is its connection to the X server.
bool holdsASocket(pid_t pid) {
    std::error_code gone;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone))
        if (std::filesystem::read_symlink(fd.path(), gone).string().rfind("socket:", 0) == 0) return true;
    return false;
}

// However close together, one of the launches plays and no other shows
// anything. They queue behind another client's grab of the server and reach it
// together; each claims the display half a second after it asks for it, so
// that all of them look at the display before any claims it. Killed, the game
// leaves the display to the next launch.
TEST(SecondLaunch, LaunchesAtTheSameMomentGiveOneGame) {
    const int LAUNCHES = 4;
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    std::vector<std::unique_ptr<GameRun>> launches;
    for (int i = 0; i < LAUNCHES; i++)
        launches.push_back(
            std::make_unique<GameRun>(server, GameRun::Options{"", nullptr, {{"LD_PRELOAD", LATE_CLAIM}}, false}));
    Display* x = static_cast<Display*>(server.connection());
    XGrabServer(x);
    XSync(x, False);
    for (const auto& launch : launches) launch->start();
    EXPECT_TRUE(waitFor(
        [&] {
            return std::all_of(launches.begin(), launches.end(),
                               [](const auto& launch) { return holdsASocket(launch->process().pid()); });
        },
        10s))
        << "the launches never reached the server";
    XUngrabServer(x);
    XSync(x, False);

    const auto stillRunning = [&] {
        std::vector<GameRun*> running;
        for (const auto& launch : launches)
            if (launch->process().running()) running.push_back(launch.get());
        return running;
    };
    EXPECT_TRUE(waitFor([&] { return stillRunning().size() <= 1; }, 10s)) << "more than one launch plays";
    // By now a launch that wrongly ended as well would be gone.
    std::this_thread::sleep_for(1s);
    const std::vector<GameRun*> playing = stillRunning();
    ASSERT_EQ(1u, playing.size()) << "not one game";
    for (const auto& launch : launches)
        if (launch.get() != playing[0]) expectEndsAtOnce(*launch);
    EXPECT_EQ("", playing[0]->messageBoxArguments());

    playing[0]->process().signal(SIGKILL);
    playing[0]->wait(10s);
    GameRun next(server);
    ASSERT_TRUE(waitToSee(server, next, promptMark(intro), INTRO_TIMEOUT))
        << "after the game was killed, the next launch did not play to the prompt";
    server.tapKey("Escape");
    expectEndedByEscape(next, "Escape did not end the next launch's game");
}

}  // namespace
