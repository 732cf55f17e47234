/*
 * Runs a window manager on an X server for the object's lifetime, and has the constructor wait
 * until it has announced itself.
 */
#include "window_manager.h"

#include <stdexcept>

#include "game_run.h"

using namespace std::chrono_literals;

WindowManager::WindowManager(const XServer& server, const std::vector<std::string>& command) {
    // Process removes the variables whose value is empty.
    const Process::Environment environment = {
        {"DISPLAY", server.display()}, {"XAUTHORITY", server.authority()},
        {"HOME", directory_.path()},   {"XDG_CONFIG_HOME", ""},
        {"XDG_RUNTIME_DIR", ""},       {"GSETTINGS_BACKEND", "memory"},
    };
    process_ = std::make_unique<Process>(command, directory_.path(), environment, directory_.path() + "/out.txt",
                                         directory_.path() + "/err.txt");
    const bool manages = waitFor(
        [&] {
            // A manager that died ends the wait at once instead of after 20 seconds, which is why
            // running() is asked again below.
            return !process_->running() ||
                   server.properties("", "_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        },
        20s);
    if (!manages || !process_->running()) throw std::runtime_error(command[0] + " did not start: " + errors());
}

WindowManager::~WindowManager() {
    process_->stop(5s);
}

std::string WindowManager::errors() const {
    return readFile(directory_.path() + "/err.txt");
}
