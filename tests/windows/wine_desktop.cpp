/*
 * Finds managed windows in the window manager's _NET_CLIENT_LIST and polls until one exists or has
 * become active.
 */
#include "wine_desktop.h"

#include "desktop_windows.h"
#include "game_run.h"

using namespace std::chrono_literals;
namespace windows = desktop_windows;

namespace wine_desktop {

std::vector<unsigned long> gameWindows(const XServer& server) {
    std::vector<unsigned long> found;
    // The quotes belong to the search text, so a longer class name that merely contains this one
    // does not match.
    for (unsigned long client : windows::list(server, "_NET_CLIENT_LIST"))
        if (windows::properties(server, client, "WM_CLASS").find("\"velmorandia.exe\"") != std::string::npos)
            found.push_back(client);
    return found;
}

unsigned long firstManaged(const XServer& server) {
    waitFor([&] { return !windows::list(server, "_NET_CLIENT_LIST").empty(); }, windows::WINDOW_TIMEOUT);
    const std::vector<unsigned long> clients = windows::list(server, "_NET_CLIENT_LIST");
    return clients.empty() ? 0 : clients.front();
}

bool becomesActive(const XServer& server, unsigned long window) {
    // Both must hold in the same poll, as the window manager's active window and X's input focus
    // can change at different moments.
    return waitFor([&] { return windows::active(server) == window && server.focusedWindow() == window; }, 10s);
}

}  // namespace wine_desktop
