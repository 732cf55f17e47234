/*
 * Stages a copy of the game beside its own Wine prefix, launches it through a small script and
 * looks at its windows with X tools. Launches share the script, directory and environment, and so
 * one Wine session, but each writes to output files of its own. configure() belongs before
 * start(), and wait() and process() need start() first, since process_ is null until then.
 */
#include "wine_run.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "game_run.h"
#include "second_launch_lines.h"

WineRun::WineRun(const XServer& server) : server_(server), prefix_(server, "wine") {
    Process::run("cp -a '" VELMORANDIA_WINDOWS_RUN_DIR "' '" + prefix_.path("game") + "'");
    // With exec, wine takes the place of the shell, so the process that is watched and waited for
    // is wine's own.
    std::ofstream(prefix_.path("start")) << "#!/bin/sh\nexec wine velmorandia.exe\n";
    Process::run("chmod +x '" + prefix_.path("start") + "'");
}

void WineRun::configure(const std::string& allegroConfig) const {
    // Opening the stream empties the file, so a second call replaces the earlier settings.
    std::ofstream(gamePath("allegro.cfg")) << allegroConfig;
}

void WineRun::start() {
    process_ = std::make_unique<Process>(prefix_.path("start"), prefix_.path("game"), prefix_.environment(),
                                         prefix_.path("stdout.txt"), prefix_.path("stderr.txt"));
}

std::unique_ptr<Process> WineRun::launchAgain(const std::string& name) const {
    return std::make_unique<Process>(prefix_.path("start"), prefix_.path("game"), prefix_.environment(),
                                     prefix_.path(name + ".out"), prefix_.path(name + ".err"));
}

std::string WineRun::launchOutput(const std::string& name) const {
    return readFile(prefix_.path(name + ".out"));
}

int theOneThatPlays(const WineRun& game, const std::vector<std::unique_ptr<Process>>& launches,
                    const std::vector<std::string>& names, std::chrono::seconds timeout) {
    if (!waitFor([&] { return !launches[0]->running() || !launches[1]->running(); }, timeout)) {
        ADD_FAILURE() << "both launches play";
        return -1;
    }
    // When launch 0 still runs, launch 1 is the one that ended, so |ended| is 1 and the result is
    // 0.
    const size_t ended = launches[0]->running() ? 1 : 0;
    // A zero timeout is enough, as this launch was just seen to have ended; the call fetches its
    // status.
    const ExitStatus status = launches[ended]->wait(std::chrono::seconds(0));
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    const std::string out = game.launchOutput(names[ended]);
    EXPECT_NE(std::string::npos, out.find(second_launch_lines::BROUGHT)) << out;
    return ended == 0 ? 1 : 0;
}

WineRun::~WineRun() = default;

std::string WineRun::x(const std::string& commandLine) const {
    return Process::output("DISPLAY=" + server_.display() + " " + commandLine + " 2>/dev/null");
}

ExitStatus WineRun::wait(std::chrono::seconds timeout) {
    return process_->wait(timeout);
}

std::string WineRun::standardOutput() const {
    return readFile(prefix_.path("stdout.txt"));
}

std::string WineRun::standardError() const {
    return readFile(prefix_.path("stderr.txt"));
}

std::vector<std::string> WineRun::dialogs() const {
    std::vector<std::string> found;
    std::istringstream windows(x("xdotool search --onlyvisible --class velmorandia.exe"));
    for (std::string window; std::getline(windows, window);) {
        // The class search can match any visible window of the game, so the window type picks out
        // the dialogs.
        if (x("xprop -id " + window + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos)
            found.push_back(window);
    }
    return found;
}

void WineRun::pointAt(const std::string& window) const {
    int width, height;
    if (!server_.windowSize(window, width, height)) return;  // the window is gone
    // The coordinates count from the window's own corner: a 401 by 300 window gives 200 and 150.
    x("xdotool mousemove --window " + window + " " + std::to_string(width / 2) + " " + std::to_string(height / 2));
}
