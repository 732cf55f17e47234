/*
 * Reads go through XServer's property readers, with window 0 standing for the root, and turn an
 * empty answer into 0 for a window or -1 for a number. Requests become client messages sent to the
 * root over the server's own connection, where the window manager takes them up.
 */
#include "desktop_windows.h"

#include <X11/Xlib.h>

#include <sstream>

namespace desktop_windows {

unsigned long game(const XServer& server) {
    std::istringstream ids(server.findWindows("^Velmorandia$"));
    // Stays 0 when the search finds nothing; of several windows the first one listed counts.
    unsigned long id = 0;
    ids >> id;
    return id;
}

std::vector<unsigned long> list(const XServer& server, const std::string& property) {
    return server.numbers(0, property, "WINDOW");
}

unsigned long active(const XServer& server) {
    const std::vector<unsigned long> windows = list(server, "_NET_ACTIVE_WINDOW");
    return windows.empty() ? 0 : windows.front();
}

unsigned long top(const XServer& server) {
    const std::vector<unsigned long> windows = list(server, "_NET_CLIENT_LIST_STACKING");
    // The stacking list runs from bottom to top, so its last entry is the topmost window.
    return windows.empty() ? 0 : windows.back();
}

namespace {
// The first number of a CARDINAL property, -1 when it holds none.
long number(const XServer& server, unsigned long window, const std::string& property) {
    const std::vector<unsigned long> numbers = server.numbers(window, property, "CARDINAL");
    return numbers.empty() ? -1 : static_cast<long>(numbers.front());
}
}  // namespace

long currentDesktop(const XServer& server) {
    return number(server, 0, "_NET_CURRENT_DESKTOP");
}

long desktopOf(const XServer& server, unsigned long window) {
    return number(server, window, "_NET_WM_DESKTOP");
}

std::string currentDesktopName(const XServer& server) {
    const long current = currentDesktop(server);
    const std::vector<std::string> names = server.strings(0, "_NET_DESKTOP_NAMES");
    // With two names, desktop 1 gives the second name, desktop 2 gives "2", and an unnamed current
    // desktop gives "-1".
    return current >= 0 && current < static_cast<long>(names.size()) ? names[current] : std::to_string(current);
}

namespace {
// The window manager's message |type| about |window|, with its numbers, as a pager or taskbar sends it.
void ask(const XServer& server, unsigned long window, const char* type, long first, long second, long fourth) {
    auto* x = static_cast<Display*>(server.connection());
    // Zeroed, so data.l[2] stays 0: for _NET_WM_STATE that means no second state to change.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(x, type, False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = first;
    request.xclient.data.l[1] = second;
    request.xclient.data.l[3] = fourth;
    // Sent to the root with the substructure masks, the event reaches the window manager, not the
    // window itself.
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    // Waits until the server has processed the event, not until the window manager has acted on
    // it: callers still have to poll for the effect.
    XSync(x, False);
}
}  // namespace

void close(const XServer& server, unsigned long window) {
    // The source, 2: a pager or taskbar.
    ask(server, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
}

void askFullScreen(const XServer& server, unsigned long window, bool full) {
    auto* x = static_cast<Display*>(server.connection());
    // Here 1 adds the state and 0 removes it; the source, 2 again, goes in the fourth number.
    ask(server, window, "_NET_WM_STATE", full ? 1 : 0,
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False)), 2);
}

std::string properties(const XServer& server, unsigned long window, const std::string& names) {
    return server.properties(hex(window), names);
}

std::string hex(unsigned long window) {
    std::ostringstream text;
    text << "0x" << std::hex << window;
    return text.str();
}

}  // namespace desktop_windows
