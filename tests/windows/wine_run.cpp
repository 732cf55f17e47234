#include "wine_run.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game_run.h"

WineRun::WineRun(const XServer& server) : server_(server) {
    directory_ = makeScratchDirectory("wine");
    Process::run("cp -a '" VELMORANDIA_WINDOWS_RUN_DIR "' '" + path("game") + "'");
    std::ofstream(path("asound.conf")) << "pcm.!default { type null }\n";
    std::ofstream(path("start")) << "#!/bin/sh\nexec wine velmorandia.exe\n";
    Process::run("chmod +x '" + path("start") + "'");

    // The prefix is made before the game starts, so that its first start-up
    // does not overlap the run.
    runTool("wineboot --init");
}

void WineRun::start() {
    process_ = std::make_unique<Process>(path("start"), path("game"), environment(), path("stdout.txt"),
                                         path("stderr.txt"));
}

WineRun::~WineRun() {
    try {
        runTool("wineserver --kill");
        runTool("wineserver --wait");
    } catch (const std::exception&) {
        // The server may be gone already.
    }
    process_.reset();
    removeScratchDirectory(directory_);
}

Process::Environment WineRun::environment() const {
    return {
        {"DISPLAY", server_.display()},
        {"WINEPREFIX", path("prefix")},
        {"WINEARCH", "win32"},
        {"WINEDEBUG", "-all"},
        // No menu entries on the host, and no offers to install Mono or Gecko.
        {"WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree=d;mshtml=d"},
        {"ALSA_CONFIG_PATH", path("asound.conf")},
    };
}

void WineRun::runTool(const std::string& commandLine) const {
    std::string command;
    for (const auto& [name, value] : environment()) command += name + "='" + value + "' ";
    Process::run(command + commandLine + " >>'" + path("tools.log") + "' 2>&1");
}

std::string WineRun::x(const std::string& commandLine) const {
    return Process::output("DISPLAY=" + server_.display() + " " + commandLine + " 2>/dev/null");
}

ExitStatus WineRun::wait(std::chrono::seconds timeout) {
    return process_->wait(timeout);
}

std::string WineRun::standardOutput() const {
    return readFile(path("stdout.txt"));
}

std::vector<std::string> WineRun::dialogs() const {
    std::vector<std::string> found;
    std::istringstream windows(x("xdotool search --onlyvisible --class velmorandia.exe"));
    for (std::string window; std::getline(windows, window);) {
        if (x("xprop -id " + window + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") !=
            std::string::npos)
            found.push_back(window);
    }
    return found;
}

void WineRun::pointAt(const std::string& window) const {
    int width, height;
    if (!server_.windowSize(window, width, height)) return;  // the window is gone
    x("xdotool mousemove --window " + window + " " + std::to_string(width / 2) + " " + std::to_string(height / 2));
}
