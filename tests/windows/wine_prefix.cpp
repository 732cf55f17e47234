/*
 * Fills a Wine prefix in a scratch directory and runs shell commands in it. The tool commands pass
 * through withEnvironment(), which ties them to this prefix and display, and their error text
 * gathers in tools.log. The destructor ends the prefix's processes before the members, and with
 * them the scratch directory, go.
 */
#include "wine_prefix.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "game_run.h"

namespace {
std::string withoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}
}  // namespace

WinePrefix::WinePrefix(const XServer& server, const std::string& name) : server_(server), directory_(name) {
    // This comes first because environment() names the file, and wineboot below already runs with
    // that environment.
    std::ofstream(path("asound.conf")) << "pcm.!default { type null }\n";
    if (access(VELMORANDIA_WINE_PREFIX "/system.reg", R_OK) == 0)
        Process::run("cp -a --reflink=auto '" VELMORANDIA_WINE_PREFIX "' '" + path("prefix") + "'");
    else
        run("wineboot --init");
}

void WinePrefix::makeShared(const std::string& directory) {
    const XServer server;
    // The copy is built under a second name and moved into place last, so a failure on the way
    // leaves no half-made prefix at |directory|; the next call clears the leftover.
    const std::string made = directory + ".new";
    Process::run("rm -rf '" + directory + "' '" + made + "'");
    {
        const WinePrefix prefix(server, "wine-prefix");
        // The registry reaches its files as the session's server ends.
        prefix.waitForProcesses();
        Process::run("cp -a '" + prefix.path("prefix") + "' '" + made + "'");
    }
    Process::run("mv '" + made + "' '" + directory + "'");
}

WinePrefix::~WinePrefix() {
    // run() throws when a command fails, and an exception that left a destructor would end the
    // whole test program.
    try {
        run("wineserver --kill");
        waitForProcesses();
    } catch (const std::exception&) {
        // The server may be gone already.
    }
}

Process::Environment WinePrefix::environment() const {
    return {
        {"DISPLAY", server_.display()},
        {"WINEPREFIX", path("prefix")},
        {"WINEARCH", "win32"},
        // Only what a message box shows, which the tests read from standard error.
        {"WINEDEBUG", "-all,+msgbox"},
        // No menu entries on the host, and no offers to install Mono or Gecko.
        {"WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree=d;mshtml=d"},
        {"ALSA_CONFIG_PATH", path("asound.conf")},
    };
}

std::string WinePrefix::withEnvironment(const std::string& commandLine) const {
    std::string command;
    // Single quotes keep the semicolons of WINEDLLOVERRIDES from splitting the command; a value
    // must hold no single quote itself. The assignments reach only the first command of a compound
    // line.
    for (const auto& [name, value] : environment()) command += name + "='" + value + "' ";
    return command + commandLine;
}

void WinePrefix::run(const std::string& commandLine) const {
    Process::run(withEnvironment(commandLine) + " >>'" + path("tools.log") + "' 2>&1");
}

std::string WinePrefix::output(const std::string& commandLine) const {
    // Errors go to the log alone, so that they do not mix with the text that callers parse.
    return Process::output(withEnvironment(commandLine) + " 2>>'" + path("tools.log") + "'");
}

void WinePrefix::waitForProcesses() const {
    run("wineserver --wait");
}

std::string WinePrefix::windowsVariable(const std::string& name) const {
    return withoutLineEnd(output("wine cmd /c echo %" + name + "%"));
}

std::string WinePrefix::unixPath(const std::string& windowsPath) const {
    // The single quotes keep the shell from eating the backslashes of the Windows path.
    return withoutLineEnd(output("winepath -u '" + windowsPath + "'"));
}
