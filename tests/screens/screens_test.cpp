// The full-screen picture on screens of other sizes than its own, with the real
// binary on private X servers without a window manager (and under one that
// learns of the full-screen state late): the picture where the fit puts it, the
// 1:1 picture smoothly scaled, black around it, the prompt readable, the same
// once shown whole again, Escape ending the run; the window that carries it;
// and a game killed during the intro leaving the server as it was.
#include <gtest/gtest.h>
// After the test framework, whose names the X headers' macros (None) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "game_run.h"
#include "image.h"
#include "intro_phases.h"
#include "screen_wait.h"
#include "window_manager.h"

using namespace std::chrono_literals;

namespace {

const char* const LATE_WINDOW_MANAGER = VELMORANDIA_LATE_WINDOW_MANAGER;

struct Monitor {
    const char* name;
    Area area;
    bool primary;
};

// The window made another size by another client, as a window manager does, or the screen
// made another size, as a remote viewer does; and where the picture must go then.
struct Resize {
    int width, height;
    Area fit;
    bool ofTheScreen = false;
};

// A screen, the monitors that RandR lists on it (none: the screen is one), and
// where the 1024 x 768 picture must stand: the largest 4:3 rectangle that the
// monitor holds, centred on it. Where the monitor is not all on the screen, the
// window covers |window|.
struct ScreenCase {
    const char* name;
    int width, height;
    std::vector<Monitor> monitors;
    Area fit;
    std::optional<Resize> resize;
    XServer::Kind server = XServer::Kind::Xvfb;
    // The game in an IPC namespace of its own, as in a sandbox: the server cannot reach its shared memory.
    bool ownIpcNamespace = false;
    std::optional<Area> window;
    // Under a window manager that honours the full-screen state only when the mapped window asks for it.
    bool lateWindowManager = false;
};

const std::vector<ScreenCase>& screenCases() {
    constexpr auto XVFB = XServer::Kind::Xvfb;
    constexpr auto UNSHARED = XServer::Kind::XvfbWithoutSharedMemory;
    constexpr auto RESIZABLE = XServer::Kind::Resizable;
    // Each row: name, screen, monitors, fit, resize, server, own IPC namespace, window (and, where it
    // says so, under the late window manager).
    // clang-format off
    static const std::vector<ScreenCase> cases = {
        {"Own", 1024, 768, {}, {0, 0, 1024, 768}, {}, XVFB, false, {}},
        {"FullHd", 1920, 1080, {}, {240, 0, 1440, 1080}, Resize{1280, 720, {160, 0, 960, 720}, false}, XVFB, false, {}},
        {"Hd", 1280, 720, {}, {160, 0, 960, 720}, {}, XVFB, false, {}},
        {"Uhd", 3840, 2160, {}, {480, 0, 2880, 2160}, {}, XVFB, false, {}},
        // No exact 4:3 fit: the width rounded, margins of 106 and 107; a portrait screen, 787.5 rows rounded.
        {"Wide", 1280, 800, {}, {106, 0, 1067, 800}, {}, XVFB, false, {}},
        {"Portrait", 1050, 1680, {}, {0, 446, 1050, 788}, {}, XVFB, false, {}},
        {"LateWindowManager", 1280, 1024, {}, {0, 32, 1280, 960}, {}, XVFB, false, {}, true},
        // The primary monitor is the second one, and is not the screen's height.
        {"TwoMonitors", 3200, 1080, {{"left", {0, 0, 1920, 1080}, false}, {"right", {1920, 0, 1280, 1024}, true}},
         {1920, 32, 1280, 960}, {}, XVFB, false, {}},
        // The primary monitor reaches beyond the screen's right edge: its part on the screen.
        {"MonitorPartlyBeyondTheScreen", 1920, 1080, {{"beyond", {960, 0, 1920, 1080}, true}},
         {960, 180, 960, 720}, {}, XVFB, false, Area{960, 0, 960, 1080}},
        // Wholly beyond it: the whole screen.
        {"MonitorBeyondTheScreen", 1280, 720, {{"beyond", {1280, 0, 1024, 768}, true}},
         {160, 0, 960, 720}, {}, XVFB, false, Area{0, 0, 1280, 720}},
        {"WithoutSharedMemory", 1920, 1080, {}, {240, 0, 1440, 1080}, {}, UNSHARED, false, {}},
        {"InAnIpcNamespaceOfItsOwn", 1920, 1080, {}, {240, 0, 1440, 1080}, {}, XVFB, true, {}},
        // With no window manager, the window follows the screen.
        {"ScreenGrows", 1024, 768, {}, {0, 0, 1024, 768}, Resize{1920, 1080, {240, 0, 1440, 1080}, true}, RESIZABLE,
         false, {}},
        {"ScreenShrinks", 1920, 1080, {}, {240, 0, 1440, 1080}, Resize{1280, 1024, {0, 32, 1280, 960}, true},
         RESIZABLE, false, {}},
    };
    // clang-format on
    return cases;
}

Image crop(const Image& image, const Area& area) {
    Image part(area.w, area.h);
    for (int y = 0; y < area.h; y++)
        for (int x = 0; x < area.w; x++) part.set(x, y, image.at(area.x + x, area.y + y));
    return part;
}

// Bilinear scaling between pixel centres, the edges repeated: what the X
// server's filter computes, up to the rounding of its weights.
Image scaled(const Image& image, int width, int height) {
    Image result(width, height);
    const double sx = static_cast<double>(image.width()) / width;
    const double sy = static_cast<double>(image.height()) / height;
    for (int y = 0; y < height; y++) {
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, image.height() - 1.0);
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, image.height() - 1);
        const double wy = fy - y0;
        for (int x = 0; x < width; x++) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, image.width() - 1.0);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, image.width() - 1);
            const double wx = fx - x0;
            const auto mix = [&](int Rgb::*component) {
                const double top = image.at(x0, y0).*component * (1 - wx) + image.at(x1, y0).*component * wx;
                const double bottom = image.at(x0, y1).*component * (1 - wx) + image.at(x1, y1).*component * wx;
                return static_cast<int>(std::lround(top * (1 - wy) + bottom * wy));
            };
            result.set(x, y, Rgb{mix(&Rgb::r), mix(&Rgb::g), mix(&Rgb::b)});
        }
    }
    return result;
}

// The X server's filter weighs with 7 bits where the reference uses doubles:
// a component may differ by a few steps, by more where neighbours differ much.
constexpr int CLOSE = 8;
constexpr double MOSTLY = 0.998;

bool close(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= CLOSE && std::abs(a.g - b.g) <= CLOSE && std::abs(a.b - b.b) <= CLOSE;
}

// The share of the pixels of |area| in |expected| that |actual| shows close to them.
double closeShare(const Image& actual, const Image& expected, const Area& area) {
    long same = 0;
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++)
            if (close(actual.at(x, y), expected.at(x, y))) same++;
    return static_cast<double>(same) / (static_cast<double>(area.w) * area.h);
}

// |area| of the 1024 x 768 picture where the fit puts it, rounded outwards.
Area fitted(const Area& area, const Area& fit) {
    const double s = static_cast<double>(fit.w) / IntroPictures::SCREEN_WIDTH;
    const int x0 = static_cast<int>(std::floor(area.x * s));
    const int y0 = static_cast<int>(std::floor(area.y * s));
    const int x1 = std::min(fit.w, static_cast<int>(std::ceil((area.x + area.w) * s)));
    const int y1 = std::min(fit.h, static_cast<int>(std::ceil((area.y + area.h) * s)));
    return {x0, y0, x1 - x0, y1 - y0};
}

Display* display(const XServer& server) {
    return static_cast<Display*>(server.connection());
}

// Another window over the whole screen, mapped and gone: the server exposes everything under it.
void exposeAgain(const XServer& server) {
    Display* x = display(server);
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    unmanaged.background_pixel = WhitePixel(x, 0);
    const Window cover = XCreateWindow(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(server.width()),
                                       static_cast<unsigned>(server.height()), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &unmanaged);
    XMapRaised(x, cover);
    XSync(x, False);
    XDestroyWindow(x, cover);
    XSync(x, False);
}

// The pixels of |area| where |a| and |b| differ.
long differing(const Image& a, const Image& b, const Area& area) {
    long count = 0;
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++)
            if (a.at(x, y) != b.at(x, y)) count++;
    return count;
}

Window gameWindow(const XServer& server) {
    std::string id;
    waitFor([&] { return !(id = server.findWindows("Velmorandia")).empty(); }, 30s);
    return id.empty() ? None : std::stoul(id.substr(0, id.find('\n')));
}

// The game moved aside, started by unshare in a namespace of its own.
void inAnIpcNamespace(const std::string& directory) {
    Process::run("cd '" + directory + "' && mv velmorandia juego");
    const char* unshare = getuid() == 0 ? "unshare --ipc" : "unshare --map-root-user --ipc";
    std::ofstream(directory + "/velmorandia") << "#!/bin/sh\nexec " << unshare << " ./juego\n";
    Process::run("chmod +x '" + directory + "/velmorandia'");
}

struct ScreenRun {
    explicit ScreenRun(const ScreenCase& c) : screen(c), server(c.width, c.height, c.server) {
        for (const Monitor& m : c.monitors)
            server.addMonitor(m.name, m.area.x, m.area.y, m.area.w, m.area.h, m.primary);
        before = server.screenshot();
        if (c.lateWindowManager)
            windowManager = std::make_unique<WindowManager>(server, std::vector<std::string>{LATE_WINDOW_MANAGER});
        GameRun::Options options;
        if (c.ownIpcNamespace) options.prepare = inAnIpcNamespace;
        game = std::make_unique<GameRun>(server, options);
    }
    const ScreenCase& screen;
    XServer server;
    Image before;
    std::unique_ptr<WindowManager> windowManager;
    std::unique_ptr<GameRun> game;
};

// Every screen plays at once, each on its own server: the 1:1 one gives the picture that the others must show scaled.
TEST(Screens, ThePictureFillsTheMonitorWithItsShapeKept) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    std::vector<std::unique_ptr<ScreenRun>> runs;
    for (const ScreenCase& c : screenCases()) runs.push_back(std::make_unique<ScreenRun>(c));

    XServer& own = runs.front()->server;
    ASSERT_TRUE(waitToSee(own, *runs.front()->game, promptMark(intro), INTRO_TIMEOUT))
        << "no prompt on the picture's own screen size";
    const Image picture = own.screenshot();
    EXPECT_EQ(0, fullColourTitle(picture, intro).wrong) << "at 1:1 the title is not the datafile's, pixel for pixel";

    for (const auto& run : runs) {
        const ScreenCase& c = run->screen;
        SCOPED_TRACE(c.name);
        const Image expected = scaled(picture, c.fit.w, c.fit.h);
        const Area whole{0, 0, c.fit.w, c.fit.h};
        Image shot;
        const bool shown = waitFor(
            [&] {
                shot = run->server.screenshot();
                return closeShare(crop(shot, c.fit), expected, whole) >= MOSTLY;
            },
            60s);
        const Image fit = crop(shot, c.fit);
        EXPECT_TRUE(shown) << "the picture at the prompt is not where the fit puts it, scaled to " << c.fit.w << " x "
                           << c.fit.h << ": " << closeShare(fit, expected, whole) << " of its pixels close";
        if (c.fit.w == IntroPictures::SCREEN_WIDTH) {
            EXPECT_TRUE(showsPrompt(fit, intro)) << "at scale 1 the prompt is not pixel-exact";
        }
        const Area prompt = fitted(intro.promptBox(), c.fit);
        EXPECT_GE(closeShare(fit, expected, prompt), MOSTLY) << "the prompt is not readable where the fit puts it";

        // Black around the picture on its monitor; the rest of the screen as it was.
        const Area monitor =
            c.window ? *c.window
            : c.monitors.empty()
                ? Area{0, 0, c.width, c.height}
                : std::find_if(c.monitors.begin(), c.monitors.end(), [](auto& m) { return m.primary; })->area;
        long wrong = 0;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                if (c.fit.contains(x, y)) continue;
                const Rgb outside = monitor.contains(x, y) ? Rgb{0, 0, 0} : run->before.at(x, y);
                if (shot.at(x, y) != outside) wrong++;
            }
        EXPECT_EQ(0, wrong) << "pixels around the picture that are neither black on its monitor nor as they were";

        // Shown whole again once another window has come over it and gone, the picture is the same to the
        // pixel: what each frame changed left nothing of the frames before around it.
        exposeAgain(run->server);
        long changed = 0;
        EXPECT_TRUE(waitFor([&] { return (changed = differing(run->server.screenshot(), shot, c.fit)) == 0; }, 10s))
            << changed << " pixels of the picture change when it is shown whole again";

        if (c.resize) {
            if (c.resize->ofTheScreen) {
                run->server.resizeScreen(c.resize->width, c.resize->height);
            } else {
                XResizeWindow(display(run->server), gameWindow(run->server), c.resize->width, c.resize->height);
                XSync(display(run->server), False);
            }
            const Image again = scaled(picture, c.resize->fit.w, c.resize->fit.h);
            Image resized;
            EXPECT_TRUE(waitFor(
                [&] {
                    resized = run->server.screenshot();
                    return (!c.resize->ofTheScreen || resized.width() == c.resize->width) &&
                           closeShare(crop(resized, c.resize->fit), again, {0, 0, c.resize->fit.w, c.resize->fit.h}) >=
                               MOSTLY;
                },
                10s))
                << "the picture does not follow the " << (c.resize->ofTheScreen ? "screen" : "window") << " to "
                << c.resize->width << " x " << c.resize->height;
            if (c.resize->ofTheScreen) {
                long lit = 0;
                for (int y = 0; y < resized.height(); y++)
                    for (int x = 0; x < resized.width(); x++)
                        if (!c.resize->fit.contains(x, y) && resized.at(x, y) != Rgb{0, 0, 0}) lit++;
                EXPECT_EQ(0, lit) << "pixels around the picture on the new screen that are not black";
            }
        }

        run->server.holdKey("Escape");
        const ExitStatus status = run->game->wait(20s);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    }
}

std::string property(const XServer& server, Window window, const char* name, Atom type) {
    Display* x = display(server);
    Atom actual;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 20, False, type, &actual, &format, &items,
                           &after, &data) == Success &&
        data) {
        value.assign(reinterpret_cast<char*>(data), items * static_cast<unsigned long>(format / 8));
        XFree(data);
    }
    return value;
}

std::vector<long> longs(const XServer& server, Window window, const char* name, Atom type) {
    Display* x = display(server);
    Atom actual;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 20, False, type, &actual, &format, &items,
                           &after, &data) == Success &&
        data && format == 32) {
        const long* v = reinterpret_cast<long*>(data);
        values.assign(v, v + items);
    }
    if (data) XFree(data);
    return values;
}

// The emblem's icon as the package installs it, RGBA.
std::vector<unsigned char> packageIcon(int side) {
    const std::string path =
        VELMORANDIA_ICONS_DIR "/" + std::to_string(side) + "x" + std::to_string(side) + "/apps/velmorandia.png";
    const std::string bytes = Process::output("convert '" + path + "' -depth 8 rgba:-");
    return {bytes.begin(), bytes.end()};
}

TEST(Screens, TheWindowIsAManagedFullScreenOneThatTakesTheFocusWhereNoWindowManagerRuns) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    GameRun game(server);
    const Window window = gameWindow(server);
    ASSERT_NE(None, window) << "no visible window of class Velmorandia";
    Display* x = display(server);

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, window, &attributes));
    EXPECT_FALSE(attributes.override_redirect);
    int left, top;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    EXPECT_EQ((std::vector<int>{0, 0, 1024, 768}), (std::vector<int>{left, top, attributes.width, attributes.height}))
        << "not over the whole screen";

    XClassHint hint;
    ASSERT_TRUE(XGetClassHint(x, window, &hint));
    EXPECT_STREQ("velmorandia", hint.res_name);
    EXPECT_STREQ("Velmorandia", hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ("Velmorandia", property(server, window, "_NET_WM_NAME", XInternAtom(x, "UTF8_STRING", False)));
    EXPECT_EQ("Velmorandia", property(server, window, "WM_NAME", XA_STRING));
    EXPECT_EQ(std::vector<long>{game.process().pid()}, longs(server, window, "_NET_WM_PID", XA_CARDINAL));
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(host, property(server, window, "WM_CLIENT_MACHINE", XA_STRING));
    EXPECT_EQ(std::vector<long>{static_cast<long>(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False))},
              longs(server, window, "_NET_WM_STATE", XA_ATOM));
    XWMHints* hints = XGetWMHints(x, window);
    ASSERT_NE(nullptr, hints);
    EXPECT_TRUE((hints->flags & InputHint) && hints->input) << "the window manager would not give it the focus";
    XFree(hints);

    // The emblem at each size, as the package's icons show it.
    const std::vector<long> icon = longs(server, window, "_NET_WM_ICON", XA_CARDINAL);
    std::vector<int> sides;
    for (size_t i = 0; i + 2 <= icon.size(); i += 2 + static_cast<size_t>(icon[i] * icon[i + 1])) {
        const int side = static_cast<int>(icon[i]);
        sides.push_back(side);
        ASSERT_EQ(icon[i], icon[i + 1]);
        ASSERT_LE(i + 2 + static_cast<size_t>(side * side), icon.size());
        const std::vector<unsigned char> png = packageIcon(side);
        ASSERT_EQ(static_cast<size_t>(side * side * 4), png.size());
        long differing = 0;
        for (int p = 0; p < side * side; p++) {
            // The X library widens each 32-bit item to a long with its sign.
            const unsigned long argb = static_cast<unsigned long>(icon[i + 2 + p]) & 0xffffffffUL;
            const unsigned char* rgba = &png[static_cast<size_t>(p) * 4];
            const unsigned long packed = static_cast<unsigned long>(rgba[3]) << 24 |
                                         static_cast<unsigned long>(rgba[0]) << 16 | rgba[1] << 8 | rgba[2];
            if (argb != packed) differing++;
        }
        EXPECT_EQ(0, differing) << "the " << side << " x " << side << " icon is not the emblem";
    }
    EXPECT_EQ((std::vector<int>{16, 32, 48, 64, 128}), sides);

    // It took the focus itself, grabs nothing, and hides the pointer over it.
    Window focus;
    int revert;
    EXPECT_TRUE(waitFor(
        [&] {
            XGetInputFocus(x, &focus, &revert);
            return focus == window;
        },
        5s));
    const Window root = DefaultRootWindow(x);
    EXPECT_EQ(GrabSuccess, XGrabKeyboard(x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime));
    EXPECT_EQ(GrabSuccess, XGrabPointer(x, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime));
    XUngrabKeyboard(x, CurrentTime);
    XUngrabPointer(x, CurrentTime);
    XWarpPointer(x, None, window, 0, 0, 0, 0, 512, 384);
    XSync(x, False);
    XFixesCursorImage* cursor = XFixesGetCursorImage(x);
    ASSERT_NE(nullptr, cursor);
    long visible = 0;
    for (int p = 0; p < cursor->width * cursor->height; p++)
        if (cursor->pixels[p] >> 24) visible++;
    EXPECT_EQ(0, visible) << "the pointer shows over the picture";
    XFree(cursor);

    ASSERT_TRUE(waitFor([&] { return showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT));
    server.holdKey("Escape");
    const ExitStatus status = game.wait(20s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

// What a game that is killed could leave behind: a mode, pointer settings, a
// grab, a window, a picture over the screen.
struct ServerState {
    std::string modes, settings;
    Image screen;
};

// The library's mouse driver sets the pointer's acceleration again while the
// pointer is over its window, as hundredths: the same ratio, in other terms.
std::string pointerSettings(const XServer& server) {
    std::string settings = Process::output("DISPLAY=" + server.display() + " xset q");
    std::smatch acceleration;
    if (std::regex_search(settings, acceleration, std::regex("acceleration: +([0-9]+)/([0-9]+)"))) {
        const double ratio = std::stod(acceleration[1]) / std::stod(acceleration[2]);
        settings.replace(acceleration.position(0), acceleration.length(0),
                         "acceleration ratio " + std::to_string(ratio));
    }
    return settings;
}

ServerState stateOf(const XServer& server) {
    return {Process::output("DISPLAY=" + server.display() + " xrandr --verbose"), pointerSettings(server),
            server.screenshot()};
}

// The shared-memory segments that |pid| created and that are still there.
std::string segmentsOf(pid_t pid) {
    return Process::output("ipcs -m -p | awk '$3 == " + std::to_string(pid) + "'");
}

TEST(Screens, AGameKilledDuringTheIntroLeavesTheServerAsItWas) {
    XServer server(1920, 1080);
    const ServerState before = stateOf(server);
    GameRun game(server);
    ASSERT_NE(None, gameWindow(server));
    std::this_thread::sleep_for(3s);  // into the slide, frames coming every 10 ms
    const pid_t pid = game.process().pid();
    game.process().signal(SIGKILL);
    const ExitStatus status = game.wait(10s);
    ASSERT_EQ(SIGKILL, status.signal) << describe(status);

    Display* x = display(server);
    EXPECT_TRUE(waitFor([&] { return server.findWindows("Velmorandia").empty(); }, 10s)) << "its window stays";
    const ServerState after = stateOf(server);
    EXPECT_EQ(before.modes, after.modes);
    EXPECT_EQ(before.settings, after.settings);
    EXPECT_EQ("", segmentsOf(pid)) << "a shared-memory segment outlived the game";
    long changed = 0;
    for (int y = 0; y < 1080; y++)
        for (int px = 0; px < 1920; px++)
            if (after.screen.at(px, y) != before.screen.at(px, y)) changed++;
    EXPECT_EQ(0, changed) << "pixels of the game's picture stay on the screen";
    const Window root = DefaultRootWindow(x);
    EXPECT_EQ(GrabSuccess, XGrabKeyboard(x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime));
    EXPECT_EQ(GrabSuccess, XGrabPointer(x, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime));
    XUngrabKeyboard(x, CurrentTime);
    XUngrabPointer(x, CurrentTime);
}

}  // namespace
