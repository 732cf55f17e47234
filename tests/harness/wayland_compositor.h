#ifndef HARNESS_WAYLAND_COMPOSITOR_H
#define HARNESS_WAYLAND_COMPOSITOR_H

#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_directory.h"
#include "x_server.h"

// A Wayland compositor nested in a window over the whole of a host X server, with
// Xwayland for X clients: the host's keyboard is the player's, the host's screen shows
// the compositor's one output at the host's size. It runs with a home and a runtime
// directory of its own.
class WaylandCompositor {
public:
    enum class Kind { Weston, Mutter, KWin };

    // Returns once its Xwayland answers.
    WaylandCompositor(const XServer& host, Kind kind);
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    bool running() { return process_->running(); }
    std::string errors() const;
    // The compositor's Xwayland, as its X clients reach it.
    const XServer& xwayland() const { return *xwayland_; }
    // Starts |command| as a Wayland client of the compositor.
    std::unique_ptr<Process> startClient(const std::vector<std::string>& command, const std::string& name) const;
    std::string path(const std::string& name) const { return directory_.path() + "/" + name; }

private:
    std::vector<std::string> command(Kind kind) const;
    void writeProbe() const;
    void startSessionBus();
    Process::Environment clientEnvironment() const;

    const XServer& host_;
    ScratchDirectory directory_{"compositor"};
    std::unique_ptr<Process> bus_;
    std::unique_ptr<Process> process_;
    std::string waylandDisplay_;
    std::unique_ptr<XServer> xwayland_;
};

#endif
