#ifndef HARNESS_WINDOW_MANAGER_H
#define HARNESS_WINDOW_MANAGER_H

#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_directory.h"
#include "x_server.h"

// An X window manager on a server, started as a desktop session starts it, with its
// own default settings: a home of its own keeps the user's out.
class WindowManager {
public:
    // |command| runs it on the server's display, such as {"openbox"}. Returns once it
    // manages the screen (the root names its supporting window).
    WindowManager(const XServer& server, const std::vector<std::string>& command);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() { return process_->running(); }
    // SIGSTOP keeps it from handling any request until SIGCONT, as a window manager busy elsewhere.
    void signal(int number) const { process_->signal(number); }
    std::string errors() const;

private:
    ScratchDirectory directory_{"window-manager"};
    std::unique_ptr<Process> process_;
};

#endif
