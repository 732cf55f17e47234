#include "wayland_compositor.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "game_run.h"

using namespace std::chrono_literals;

namespace {
const char* const SOCKET = "wayland-test";

// The variables of a file of NAME=value lines.
std::map<std::string, std::string> variables(const std::string& path) {
    std::map<std::string, std::string> values;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line))
        if (line.find('=') != std::string::npos)
            values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return values;
}
}  // namespace

WaylandCompositor::WaylandCompositor(const XServer& host, Kind kind) : host_(host) {
    Process::run("mkdir -m 700 '" + path("runtime") + "' && mkdir '" + path("home") + "'");
    writeProbe();
    startSessionBus();
    Process::Environment environment = clientEnvironment();
    environment["DISPLAY"] = host.display();
    environment["XAUTHORITY"] = host.authority();
    environment["WAYLAND_DISPLAY"] = "";
    // mutter's nested output; the others take the size on their command line.
    environment["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = std::to_string(host.width()) + "x" + std::to_string(host.height());
    process_ =
        std::make_unique<Process>(command(kind), directory_.path(), environment, path("out.txt"), path("err.txt"));
    // The probe writes the displays when the compositor starts it, Xwayland set up.
    if (!waitFor([&] { return !process_->running() || !readFile(path("displays")).empty(); }, 60s) ||
        !process_->running())
        throw std::runtime_error("the compositor did not start: " + errors());
    auto displays = variables(path("displays"));
    waylandDisplay_ = displays["WAYLAND_DISPLAY"];
    if (displays["DISPLAY"].empty() || displays["DISPLAY"] == host.display())
        throw std::runtime_error("the compositor gave no Xwayland display: " + errors());
    xwayland_ = std::make_unique<XServer>(displays["DISPLAY"], displays["XAUTHORITY"]);
}

WaylandCompositor::~WaylandCompositor() {
    xwayland_.reset();
    process_->stop(5s);
    bus_->stop(5s);
}

// A session bus of the compositor's own, as a session has one (mutter and kwin_wayland
// need it); a child of the test's like the compositor, so that both end with the test.
void WaylandCompositor::startSessionBus() {
    bus_ = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + path("bus")},
        directory_.path(), Process::Environment{}, path("bus.out"), path("bus.err"));
    if (!waitFor([&] { return !bus_->running() || std::filesystem::exists(path("bus")); }, 10s) || !bus_->running())
        throw std::runtime_error("no session bus: " + readFile(path("bus.err")));
}

std::vector<std::string> WaylandCompositor::command(Kind kind) const {
    const std::string width = std::to_string(host_.width());
    const std::string height = std::to_string(host_.height());
    switch (kind) {
    case Kind::Weston:
        std::ofstream(path("weston.ini")) << "[autolaunch]\npath=" << path("probe") << "\n";
        return {"weston",
                "--config=" + path("weston.ini"),
                "--backend=x11-backend.so",
                "--xwayland",
                "--width=" + width,
                "--height=" + height,
                "--socket=" + std::string(SOCKET)};
    case Kind::Mutter:
        return {"mutter", "--wayland", "--nested", "--wayland-display", SOCKET, "--", path("probe")};
    case Kind::KWin:
        // The installed binary carries a file capability, which this kind of machine
        // refuses to execute; a copy has none.
        Process::run("cp /usr/bin/kwin_wayland '" + path("kwin_wayland") + "'");
        return {path("kwin_wayland"), "--x11-display", host_.display(), "--width",  width,
                "--height",           height,          "--xwayland",    "--socket", SOCKET,
                "--no-lockscreen",    path("probe")};
    }
    throw std::logic_error("unknown compositor");
}

// A client of the compositor that tells the test the displays it gives its clients,
// then waits as long as both the compositor and the test's directory are there (mutter
// ends with it). A compositor that ended may stay a zombie: nothing reaps orphans here.
void WaylandCompositor::writeProbe() const {
    std::ofstream(path("probe")) << "#!/bin/sh\n"
                                    "env | grep -E '^(DISPLAY|WAYLAND_DISPLAY|XAUTHORITY)=' > '"
                                 << path("displays.part") << "' && mv '" << path("displays.part") << "' '"
                                 << path("displays")
                                 << "'\n"
                                    "while [ -d '"
                                 << directory_.path()
                                 << "' ] && grep -q '^State:[[:space:]]*[^Z]' /proc/$PPID/status 2>/dev/null; do\n"
                                    "  sleep 1\n"
                                    "done\n";
    Process::run("chmod +x '" + path("probe") + "'");
}

Process::Environment WaylandCompositor::clientEnvironment() const {
    return {
        {"XDG_RUNTIME_DIR", path("runtime")},
        {"HOME", path("home")},
        {"XDG_CONFIG_HOME", ""},
        {"XDG_DATA_HOME", ""},
        {"XDG_CACHE_HOME", ""},
        {"XDG_SESSION_TYPE", ""},
        {"SHELL", "/bin/sh"},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("bus")},
    };
}

std::unique_ptr<Process> WaylandCompositor::startClient(const std::vector<std::string>& command,
                                                        const std::string& name) const {
    Process::Environment environment = clientEnvironment();
    environment["WAYLAND_DISPLAY"] = waylandDisplay_;
    environment["DISPLAY"] = "";
    return std::make_unique<Process>(command, path("home"), environment, path(name + ".out"), path(name + ".err"));
}

std::string WaylandCompositor::errors() const {
    return readFile(path("err.txt"));
}
