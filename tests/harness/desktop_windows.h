#ifndef HARNESS_DESKTOP_WINDOWS_H
#define HARNESS_DESKTOP_WINDOWS_H

#include <chrono>
#include <string>
#include <vector>

#include "x_server.h"

// The windows of a server as a window manager or a compositor's X11 side shows them to
// clients, read through the tests' own connection; 0 stands for none.
namespace desktop_windows {

// A window, the game's or a terminal's, is mapped and managed within a second or two; a loaded
// machine, compiling beside the tests, takes many times that.
constexpr std::chrono::seconds WINDOW_TIMEOUT{60};

// The mapped window that carries the game's WM_CLASS, 0 when there is none.
unsigned long game(const XServer& server);
// The windows of a window list of the root, such as _NET_CLIENT_LIST, in its order.
std::vector<unsigned long> list(const XServer& server, const std::string& property);
// _NET_ACTIVE_WINDOW.
unsigned long active(const XServer& server);
// The top of _NET_CLIENT_LIST_STACKING.
unsigned long top(const XServer& server);
// The workspace shown (_NET_CURRENT_DESKTOP), and the one a window is on (_NET_WM_DESKTOP); -1 when none is named.
long currentDesktop(const XServer& server);
long desktopOf(const XServer& server, unsigned long window);
// The name of the workspace shown, from _NET_DESKTOP_NAMES, or its number where it has no name:
// a window manager that drops an emptied workspace numbers the others anew.
std::string currentDesktopName(const XServer& server);
// Asks the window manager to close |window| as a taskbar's Close does (_NET_CLOSE_WINDOW).
void close(const XServer& server, unsigned long window);
// Asks the window manager, as a pager does, to make |window| full screen or to take it out of the full screen.
void askFullScreen(const XServer& server, unsigned long window, bool full);
// What xprop prints of the window's properties |names|.
std::string properties(const XServer& server, unsigned long window, const std::string& names);
std::string hex(unsigned long window);

}  // namespace desktop_windows

#endif
