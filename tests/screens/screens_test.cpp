// The full-screen picture on screens of other sizes than its own, with the real
// binary on private X servers without a window manager (and under one that
// learns of the full-screen state late): the picture where the fit puts it, the
// 1:1 picture smoothly scaled, black around it, the prompt readable, the same
// once shown whole again, Escape ending the run; every phase of the intro on a
// scaled screen; the window that carries it; and a game killed during the intro
// leaving the server as it was.
#include <gtest/gtest.h>
// After the test framework, whose names the X headers' macros (None) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "game_run.h"
#include "image.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_recording.h"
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
    // The screen's, made while another window covers the game's.
    bool underAnotherWindow = false;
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
        {"ScreenGrowsUnderAnotherWindow", 1024, 768, {}, {0, 0, 1024, 768},
         Resize{1920, 1080, {240, 0, 1440, 1080}, true, true}, RESIZABLE, false, {}},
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

Display* display(const XServer& server) {
    return static_cast<Display*>(server.connection());
}

// An unmanaged window over |width| x |height| of the screen from its corner, in front of the rest.
Window cover(const XServer& server, int width, int height) {
    Display* x = display(server);
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    unmanaged.background_pixel = WhitePixel(x, 0);
    const Window window =
        XCreateWindow(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &unmanaged);
    XMapRaised(x, window);
    XSync(x, False);
    return window;
}

void uncover(const XServer& server, Window window) {
    XDestroyWindow(display(server), window);
    XSync(display(server), False);
}

// Another window over the whole screen, mapped and gone: the server exposes everything under it.
void exposeAgain(const XServer& server) {
    uncover(server, cover(server, server.width(), server.height()));
}

// Where |window| lies on the screen.
Area geometry(const XServer& server, Window window) {
    Display* x = display(server);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) return {};
    int left, top;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return {left, top, attributes.width, attributes.height};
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
        const PictureFit fit(c.fit);
        const Image expected = fit.scaled(picture);
        Image shot;
        const bool shown = waitFor(
            [&] {
                shot = run->server.screenshot();
                return fit.nearShare(shot, expected) >= PictureFit::MOSTLY;
            },
            60s);
        EXPECT_TRUE(shown) << "the picture at the prompt is not where the fit puts it, scaled to " << c.fit.w << " x "
                           << c.fit.h << ": " << fit.nearShare(shot, expected) << " of its pixels near";
        if (c.fit.w == IntroPictures::SCREEN_WIDTH) {
            EXPECT_TRUE(showsPrompt(crop(shot, c.fit), intro)) << "at scale 1 the prompt is not pixel-exact";
        }
        EXPECT_GE(fit.nearShare(shot, expected, PictureFit::NEAR, fit.fitted(intro.promptBox())), PictureFit::MOSTLY)
            << "the prompt is not readable where the fit puts it";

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
            if (c.resize->underAnotherWindow) {
                // Nothing of the game's window is exposed under it: the game must follow the screen on its own.
                const Window game = gameWindow(run->server);
                const Window over =
                    cover(run->server, std::max(c.width, c.resize->width), std::max(c.height, c.resize->height));
                run->server.resizeScreen(c.resize->width, c.resize->height);
                const Area whole{0, 0, c.resize->width, c.resize->height};
                Area now{};
                EXPECT_TRUE(waitFor(
                    [&] {
                        now = geometry(run->server, game);
                        return now.x == whole.x && now.y == whole.y && now.w == whole.w && now.h == whole.h;
                    },
                    10s))
                    << "under another window the game's window stays " << now.w << " x " << now.h << " at (" << now.x
                    << ", " << now.y << ") on the screen made " << whole.w << " x " << whole.h;
                uncover(run->server, over);
            } else if (c.resize->ofTheScreen) {
                run->server.resizeScreen(c.resize->width, c.resize->height);
            } else {
                XResizeWindow(display(run->server), gameWindow(run->server), c.resize->width, c.resize->height);
                XSync(display(run->server), False);
            }
            const PictureFit refit(c.resize->fit);
            const Image again = refit.scaled(picture);
            Image resized;
            EXPECT_TRUE(waitFor(
                [&] {
                    resized = run->server.screenshot();
                    return (!c.resize->ofTheScreen || resized.width() == c.resize->width) &&
                           refit.nearShare(resized, again) >= PictureFit::MOSTLY;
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

// |text| at |box| of an otherwise black screen.
Image onBlack(const Image& text, const Area& box) {
    Image screen(IntroPictures::SCREEN_WIDTH, IntroPictures::SCREEN_HEIGHT);
    for (int y = 0; y < box.h; y++)
        for (int x = 0; x < box.w; x++) screen.set(box.x + x, box.y + y, text.at(x, y));
    return screen;
}

// |area| of the place grown by what the filter reaches beyond it, cut to the place.
Area withFilterReach(const Area& area, const Area& place) {
    const int x0 = std::max(0, area.x - 2), y0 = std::max(0, area.y - 2);
    const int x1 = std::min(place.w, area.x + area.w + 2), y1 = std::min(place.h, area.y + area.h + 2);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels of |part| of the place, outside |skipped|, that |now| shows lighter than |before|
// (|way| 1) or darker (|way| -1) by more than a rounding's step.
long goneThatWay(const Image& now, const Image& before, const Area& place, const Area& part, const Area& skipped,
                 int way) {
    long count = 0;
    for (int y = part.y; y < part.y + part.h; y++)
        for (int x = part.x; x < part.x + part.w; x++) {
            const Rgb n = now.at(place.x + x, place.y + y), b = before.at(place.x + x, place.y + y);
            if (!skipped.contains(x, y) && ((n.r - b.r) * way > 1 || (n.g - b.g) * way > 1 || (n.b - b.b) * way > 1))
                count++;
        }
    return count;
}

// The pixels of the place outside |inner| where |now| differs from |mark|.
long differingAround(const Image& now, const Image& mark, const Area& place, const Area& inner) {
    long count = 0;
    for (int y = 0; y < place.h; y++)
        for (int x = 0; x < place.w; x++)
            if (!inner.contains(x, y) && now.at(place.x + x, place.y + y) != mark.at(place.x + x, place.y + y)) count++;
    return count;
}

// The whole intro on a screen where the picture is scaled, each phase's frames as caught by a recording
// at the intro's capture rate: the four pictures that mark the phases, the datafile's pictures scaled
// by the reference; between them nothing changes but what the phase draws, and each changes its way.
TEST(Screens, EachPhaseOfTheIntroShowsScaledWhereTheFitPutsIt) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server(1440, 1080);
    const PictureFit fit(server.width(), server.height());
    const Area& place = fit.place();
    GameRun game(server, {"", nullptr, {}, false});
    ScreenRecording recording(server, INTRO_CAPTURE_INTERVAL);
    game.start();
    const auto deadline = std::chrono::steady_clock::now() + INTRO_TIMEOUT;
    const auto showsPrompt = [&] {
        const Image shot = recording.latest();
        return shot.width() == server.width() && fit.showsPrompt(shot, intro);
    };
    bool prompt = false;
    while (!(prompt = showsPrompt()) && game.process().running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    recording.stop();
    ASSERT_TRUE(prompt) << "the intro never reached the prompt; " << describe(status);

    // The marks, each the first frame after the one before that shows its picture.
    const Image firstLogo = fit.scaled(intro.firstLogoScreen), assembled = fit.scaled(intro.assembledScreen),
                caption = fit.scaled(onBlack(intro.caption, intro.captionBox()));
    const Area captionBox = withFilterReach(fit.fitted(intro.captionBox()), place);
    const std::pair<const char*, std::function<bool(const Image&)>> marks[] = {
        {"the first logo alone", [&](const Image& s) { return fit.nearShare(s, firstLogo) >= PictureFit::MOSTLY; }},
        {"the assembled logo", [&](const Image& s) { return fit.nearShare(s, assembled) >= PictureFit::MOSTLY; }},
        {"the caption",
         [&](const Image& s) { return fit.nearShare(s, caption, PictureFit::NEAR, captionBox) >= PictureFit::MOSTLY; }},
        {"the prompt under the title", [&](const Image& s) { return fit.showsPrompt(s, intro); }},
    };
    std::vector<size_t> at;
    for (const auto& [name, shows] : marks) {
        size_t i = at.empty() ? 0 : at.back() + 1;
        while (i < recording.size() && !shows(recording.frame(i))) i++;
        ASSERT_LT(i, recording.size()) << "after the marks before it, no frame of " << recording.size() << " shows "
                                       << name << " where the fit puts it, scaled smoothly";
        at.push_back(i);
    }

    // Between two marks, what the phase draws on and how: the slide and the burn-out on the
    // canvas, the burn-out only darkening it; the fade-in only lightening the screen, beside
    // the caption that darkens behind the title.
    struct Phase {
        const char* name;
        size_t from, to;
        Area drawn;
        int neverGoes;  // lighter (1), darker (-1), or either way (0)
    };
    const Area canvas = withFilterReach(fit.fitted(intro.canvas()), place);
    const Phase phases[] = {
        {"slide", at[0], at[1], canvas, 0},
        {"burn-out", at[1], at[2], canvas, 1},
        // Its first frame lays the title's first level over what the burn-out left: from there on.
        {"fade-in", at[2] + 1, at[3], Area{0, 0, place.w, place.h}, -1},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        EXPECT_LT(phase.from + 1, phase.to) << "no frame of the phase was caught";
        const Image mark = recording.frame(phase.from);
        Image before = mark;
        for (size_t i = phase.from + 1; i < phase.to; i++) {
            const Image now = recording.frame(i);
            EXPECT_EQ(0, differingAround(now, mark, place, phase.drawn))
                << "frame " << i - phase.from << " changed outside where the phase draws";
            if (phase.neverGoes != 0) {
                const Area skipped = phase.neverGoes < 0 ? captionBox : Area{};
                EXPECT_EQ(0, goneThatWay(now, before, place, phase.drawn, skipped, phase.neverGoes))
                    << "pixels of frame " << i - phase.from << " went " << (phase.neverGoes > 0 ? "lighter" : "darker");
            }
            before = now;
        }
    }
    EXPECT_EQ(0, fit.litAround(recording.frame(at[3]))) << "pixels around the picture that are not black";
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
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
