#include "desktop_windows.h"

#include <X11/Xlib.h>

#include <sstream>

#include "process.h"

namespace desktop_windows {

unsigned long game(const XServer& server) {
    std::istringstream ids(server.findWindows("'^Velmorandia$' 2>/dev/null"));
    unsigned long id = 0;
    ids >> id;
    return id;
}

std::vector<unsigned long> list(const XServer& server, const std::string& property) {
    // "NAME(WINDOW): window id # 0x600003, 0x40000c"
    const std::string text = server.properties("", property);
    std::vector<unsigned long> windows;
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return windows;
    std::istringstream ids(text.substr(hash + 1));
    std::string id;
    while (std::getline(ids, id, ','))
        if (id.find("0x") != std::string::npos) windows.push_back(std::stoul(id, nullptr, 16));
    return windows;
}

unsigned long active(const XServer& server) {
    const std::vector<unsigned long> windows = list(server, "_NET_ACTIVE_WINDOW");
    return windows.empty() ? 0 : windows.front();
}

unsigned long top(const XServer& server) {
    const std::vector<unsigned long> windows = list(server, "_NET_CLIENT_LIST_STACKING");
    return windows.empty() ? 0 : windows.back();
}

namespace {
// The number of xprop's "NAME(CARDINAL) = 1", -1 when it prints none.
long number(const std::string& text) {
    const size_t equals = text.find("= ");
    return equals == std::string::npos ? -1 : std::stol(text.substr(equals + 2));
}
}  // namespace

long currentDesktop(const XServer& server) {
    return number(server.properties("", "_NET_CURRENT_DESKTOP"));
}

long desktopOf(const XServer& server, unsigned long window) {
    return number(properties(server, window, "_NET_WM_DESKTOP"));
}

std::string currentDesktopName(const XServer& server) {
    const long current = currentDesktop(server);
    // "_NET_DESKTOP_NAMES(UTF8_STRING) = "1", "2""
    const std::string text = server.properties("", "_NET_DESKTOP_NAMES");
    std::vector<std::string> names;
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const size_t end = text.find('"', open + 1);
        if (end == std::string::npos) break;
        names.push_back(text.substr(open + 1, end - open - 1));
        open = end;
    }
    return current >= 0 && current < static_cast<long>(names.size()) ? names[current] : std::to_string(current);
}

namespace {
// The window manager's message |type| about |window|, with its numbers, as a pager or taskbar sends it.
void ask(const XServer& server, unsigned long window, const char* type, long first, long second, long fourth) {
    auto* x = static_cast<Display*>(server.connection());
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(x, type, False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = first;
    request.xclient.data.l[1] = second;
    request.xclient.data.l[3] = fourth;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(x, False);
}
}  // namespace

void close(const XServer& server, unsigned long window) {
    // The source, 2: a pager or taskbar.
    ask(server, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
}

void askFullScreen(const XServer& server, unsigned long window, bool full) {
    auto* x = static_cast<Display*>(server.connection());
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
