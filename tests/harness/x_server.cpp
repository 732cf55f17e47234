/*
 * Runs a virtual X server as a child, or attaches to one that another process runs, and drives it
 * for a test. Both ways end in connect, whose one Xlib connection serves the grabs, tapKey, the
 * window searches, the property reads and the monitors. Other input and the geometry questions go
 * out as shell commands, prefixed with clientEnvironment so that they reach the same display. A
 * positive pid_ marks a server of its own: only such a server can be paused, resumed or killed,
 * and the destructor ends it after closing the connection.
 */
#include "x_server.h"

#include <X11/Xauth.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "process.h"

namespace {
// Reads byte by byte up to the newline or the end of the pipe. An empty result tells the
// constructor that the server ended without naming a display.
std::string readLine(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}
}  // namespace

XServer::XServer() : XServer(1024, 768) {
}

namespace {
// The server's command, which writes its display number to |fd|.
std::vector<std::string> serverCommand(int width, int height, XServer::Kind kind, const std::string& fd) {
    // For 1024 by 768 this is "1024x768"; Xvfb takes the depth in the same word, "1024x768x24".
    // Both servers get -noreset, so that they keep their state when their last client leaves.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (kind == XServer::Kind::Resizable)
        return {"Xtigervnc",      "-displayfd", fd,         "-geometry", size,        "-depth", "24",
                "-SecurityTypes", "None",       "-rfbport", "-1",        "-nolisten", "tcp",    "-noreset"};
    std::vector<std::string> command = {"Xvfb",       "-displayfd", fd,    "-screen", "0",
                                        size + "x24", "-nolisten",  "tcp", "-noreset"};
    if (kind == XServer::Kind::XvfbWithoutSharedMemory) command.insert(command.end(), {"-extension", "MIT-SHM"});
    return command;
}
}  // namespace

XServer::XServer(int width, int height, Kind kind) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    // Taken before the fork: in the child getpid gives the child's own number, and getppid would
    // name another process if the test had already ended.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        endWithParent(parent, SIGTERM);  // Xvfb removes its lock and socket on SIGTERM
        close(pipeFds[0]);
        // The write end stays open across the exec under the same number, which is how the server
        // knows where to write its display.
        const std::vector<std::string> command = serverCommand(width, height, kind, std::to_string(pipeFds[1]));
        std::vector<char*> arguments;
        arguments.reserve(command.size() + 1);
        for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
        // The list must end with a null pointer. The others point into the strings of command,
        // which has to stay alive and unchanged until the exec.
        arguments.push_back(nullptr);
        freopen("/dev/null", "w", stderr);
        execvp(arguments[0], arguments.data());
        // Reached only when the exec failed. Unlike exit, this runs none of the exit handlers and
        // flushes none of the buffers copied from the test; the closing pipe then gives the parent
        // its empty line.
        _exit(127);
    }
    // The parent's copy of the write end has to go before the read: with it open, a server that
    // dies early would never bring the end of the pipe, and readLine would block.
    close(pipeFds[1]);
    const std::string number = readLine(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) throw std::runtime_error("the X server did not start");
    display_ = ":" + number;
    connect();
}

XServer::XServer(const std::string& display, const std::string& authority) : display_(display), authority_(authority) {
    connect();
}

namespace {
// The first cookie of an Xauthority file, to be given to the library's next connection.
void useCookieOf(const std::string& authority) {
    FILE* file = fopen(authority.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot read " + authority);
    Xauth* entry = XauReadAuth(file);
    fclose(file);
    if (!entry) throw std::runtime_error("no cookie in " + authority);
    XSetAuthorization(entry->name, entry->name_length, entry->data, entry->data_length);
    XauDisposeAuth(entry);
}
}  // namespace

namespace {
int sayDisplayLost(Display* display) {
    std::fprintf(stderr, "lost the X display %s\n", DisplayString(display));
    return 0;
}
}  // namespace

void XServer::connect() {
    if (!authority_.empty()) useCookieOf(authority_);
    connection_ = XOpenDisplay(display_.c_str());
    // Comes before the check below, so a failed connection leaves no cookie set either.
    if (!authority_.empty()) XSetAuthorization(nullptr, 0, nullptr, 0);  // back to XAUTHORITY for others
    if (!connection_) throw std::runtime_error("cannot connect to " + display_);
    // Another process's display may go while the test holds it, as a compositor's Xwayland
    // goes with a crashed compositor: the test goes on to report that, where the library
    // would end the process. Its own servers' connections still end it.
    if (pid_ <= 0) {
        // Both handlers are needed: once the first returns, the library would still exit the
        // process unless the connection's own exit handler returns too. The first is set for the
        // whole process, the second for this connection.
        XSetIOErrorHandler(sayDisplayLost);
        XSetIOErrorExitHandler(
            static_cast<Display*>(connection_), [](Display*, void*) {}, nullptr);
    }
}

std::string XServer::clientEnvironment() const {
    // Ends with a space so that a command can follow directly: "DISPLAY=:5 " and then "xdotool
    // ...".
    return "DISPLAY=" + display_ + (authority_.empty() ? "" : " XAUTHORITY='" + authority_ + "'") + " ";
}

int XServer::width() const {
    // Read from what the library holds about the screen, without asking the server, so it answers
    // even while the server is paused.
    return DisplayWidth(static_cast<Display*>(connection_), 0);
}

int XServer::height() const {
    return DisplayHeight(static_cast<Display*>(connection_), 0);
}

XServer::~XServer() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);  // stopped, it would neither answer nor end
    // Closed while the server still runs: closing talks to the server, and losing an open
    // connection to a server of its own would end the test. After kill the pointer is null and
    // pid_ is -1, so the destructor does nothing.
    if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Collects the child, which would otherwise stay a zombie as long as the test runs.
        waitpid(pid_, nullptr, 0);
    }
}

void XServer::signalServer(int number) const {
    // Must come before the signal: to the system call, pid 0 means the test's own process group
    // and -1 every process it may signal.
    if (pid_ <= 0) throw std::runtime_error("not a server of its own: " + display_);
    ::kill(pid_, number);
}

void XServer::pause() const {
    // Until resume, a call that needs the server's answer, such as a screenshot or tapKey, blocks
    // the test.
    signalServer(SIGSTOP);
}

void XServer::resume() const {
    signalServer(SIGCONT);
}

void XServer::kill() {
    // The connection goes first, since the library would end the test on finding it broken.
    // Nothing that uses the connection may be called afterwards.
    XCloseDisplay(static_cast<Display*>(connection_));
    connection_ = nullptr;
    signalServer(SIGKILL);
    waitpid(pid_, nullptr, 0);
    // The number may be given to another process once the child is collected, so the destructor
    // must not signal it again.
    pid_ = -1;
    // Killed, the server leaves its socket file behind. The next server on the number replaces
    // it, and may already have: removing it by number here would cut that server's clients off.
}

Image XServer::screenshot() const {
    return screenshot(DefaultRootWindow(static_cast<Display*>(connection_)));
}

Image XServer::screenshot(unsigned long window) const {
    XWindowAttributes attributes;
    XGetWindowAttributes(static_cast<Display*>(connection_), window, &attributes);
    // The area is in the window's own coordinates, hence the origin 0, 0 wherever the window lies
    // on the screen.
    return grab(window, {0, 0, attributes.width, attributes.height});
}

Image XServer::screenshot(const Area& area) const {
    return grab(DefaultRootWindow(static_cast<Display*>(connection_)), area);
}

Image XServer::screenshot(unsigned long window, const Area& area) const {
    return grab(window, area);
}

Image XServer::grab(unsigned long drawable, const Area& area) const {
    Display* x = static_cast<Display*>(connection_);
    // The area has to lie within the drawable, and a window has to be viewable, or the server
    // refuses the request.
    XImage* grab = XGetImage(x, drawable, area.x, area.y, area.w, area.h, AllPlanes, ZPixmap);
    if (!grab) throw std::runtime_error("cannot read drawable " + std::to_string(drawable));
    // Depth 24 comes as 32-bit pixels, read straight from the data rather than one call a pixel.
    const bool direct = grab->bits_per_pixel == 32 && grab->byte_order == LSBFirst && grab->red_mask == 0xff0000 &&
                        grab->green_mask == 0xff00 && grab->blue_mask == 0xff;
    Image image(area);
    for (int y = 0; y < area.h; y++) {
        // Rows lie bytes_per_line apart, which may be more than the width times four. The pointer
        // is followed only when the pixels are direct.
        const auto* row =
            reinterpret_cast<const uint32_t*>(grab->data + static_cast<ptrdiff_t>(y) * grab->bytes_per_line);
        for (int x0 = 0; x0 < area.w; x0++) {
            // A pixel 0x336699 is split into red 51, green 102 and blue 153. It is stored under
            // the drawable's coordinates: for an area of 20 x 10 at 100, 50 the first pixel is
            // 100, 50 and the last 119, 59.
            const unsigned long p = direct ? row[x0] : XGetPixel(grab, x0, y);
            image.set(
                area.x + x0, area.y + y,
                Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)});
        }
    }
    XDestroyImage(grab);
    return image;
}

void XServer::xdotool(const std::string& arguments) const {
    // The arguments pass through a shell, so callers quote what it would interpret; a failing
    // command throws.
    Process::run(clientEnvironment() + "xdotool " + arguments);
}

void XServer::holdKey(const std::string& keysym, int milliseconds) const {
    pressKey(keysym);
    // The key is down for at least this long: starting xdotool for the release adds to it.
    usleep(static_cast<useconds_t>(milliseconds) * 1000);
    keyUp(keysym);
}

void XServer::pressKey(const std::string& keysym) const {
    xdotool("keydown " + keysym);
}

void XServer::keyUp(const std::string& keysym) const {
    xdotool("keyup " + keysym);
}

void XServer::holdWith(const std::string& modifier, const std::string& key) const {
    pressKey(modifier);
    // The pauses keep the key's press and release well inside the modifier's: 100 ms before, 50 ms
    // of the key and 100 ms after make at least 250 ms.
    usleep(100000);
    holdKey(key, 50);
    usleep(100000);
    keyUp(modifier);
}

void XServer::tapKey(const std::string& keysym) const {
    Display* x = static_cast<Display*>(connection_);
    // Finds the key alone and presses no modifier with it, so a keysym that needs Shift comes out
    // as its key's unshifted one.
    const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(keysym.c_str()));
    if (code == 0) throw std::runtime_error("no key for " + keysym);
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    // Press and release go out together, with no process started between them; the round trip
    // makes sure that the server has handled both on return.
    XSync(x, False);
}

void XServer::type(const std::string& text) const {
    // The text stands between single quotes for the shell, so it must hold none itself.
    xdotool("type --delay 20 '" + text + "'");
}

namespace {
// Other clients' windows may go while they are asked about: their errors pass meanwhile, as
// the commands' did, instead of ending the test.
class ErrorsPass {
public:
    // The handler belongs to the whole process, not to a connection, so the earlier one is put
    // back as soon as the scope ends. Errors arrive with later replies: the requests made in such
    // a scope have to be ones that wait for an answer, or their errors would come after it.
    ErrorsPass() : before_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ErrorsPass(const ErrorsPass&) = delete;
    ErrorsPass& operator=(const ErrorsPass&) = delete;
    ~ErrorsPass() { XSetErrorHandler(before_); }

private:
    XErrorHandler before_;
};

// |window| and the windows under it, viewable, whose class |pattern| matches, top-down.
void findUnder(Display* x, Window window, const regex_t& pattern, std::string& found) {
    XWindowAttributes attributes;
    XClassHint hint{};
    if (XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable &&
        XGetClassHint(x, window, &hint)) {
        if (hint.res_class && regexec(&pattern, hint.res_class, 0, nullptr, 0) == 0)
            found += std::to_string(window) + "\n";
        // The library allocates both names, and they are freed whether or not the pattern matched.
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, window, &root, &parent, &children, &count)) return;
    // Children are searched even under a window that did not match or has no class. A parent comes
    // before its children, and siblings in stacking order, the lowest first.
    for (unsigned int i = 0; i < count; i++) findUnder(x, children[i], pattern, found);
    if (children) XFree(children);
}
}  // namespace

std::string XServer::findWindows(const std::string& windowClass) const {
    regex_t pattern;
    // The pattern may match a part of the class and ignores case: "term" finds "XTerm". The result
    // holds one decimal id a line, and is empty when nothing matched.
    if (regcomp(&pattern, windowClass.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
        throw std::runtime_error("not a pattern: " + windowClass);
    Display* x = static_cast<Display*>(connection_);
    std::string found;
    {
        const ErrorsPass errors;
        findUnder(x, DefaultRootWindow(x), pattern, found);
    }
    regfree(&pattern);
    return found;
}

namespace {
// |property| of |window| (the root when 0) of |type|, of any type when None: its items and their
// format, or null when it holds none or the window is gone. Freed with XFree.
unsigned char* readProperty(Display* x, unsigned long window, const std::string& property, Atom type, int& format,
                            unsigned long& count) {
    const ErrorsPass errors;
    Atom actual = None;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The length counts units of four bytes, so at most 65536 x 4 = 262144 bytes come back. A
    // property of another type than the one asked for gives a count of 0.
    if (XGetWindowProperty(x, window ? window : DefaultRootWindow(x), XInternAtom(x, property.c_str(), False), 0,
                           1 << 16, False, type == None ? AnyPropertyType : type, &actual, &format, &count, &left,
                           &data) != Success)
        return nullptr;
    return data;
}
}  // namespace

std::vector<unsigned long> XServer::numbers(unsigned long window, const std::string& property,
                                            const std::string& type) const {
    Display* x = static_cast<Display*>(connection_);
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = readProperty(x, window, property, XInternAtom(x, type.c_str(), False), format, count);
    std::vector<unsigned long> items;
    if (!data) return items;
    // Format 32 comes as longs, whatever their size.
    const auto* first = reinterpret_cast<const unsigned long*>(data);
    // Where a long has eight bytes, each 32-bit item takes eight here too, so the data must be
    // stepped through as longs. Other formats give an empty list.
    if (format == 32) items.assign(first, first + count);
    XFree(data);
    return items;
}

std::vector<std::string> XServer::strings(unsigned long window, const std::string& property) const {
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = readProperty(static_cast<Display*>(connection_), window, property, None, format, count);
    std::vector<std::string> items;
    if (!data) return items;
    // Each string ends with a null byte, the last one perhaps not.
    const std::string all = format == 8 ? std::string(reinterpret_cast<const char*>(data), count) : "";
    for (size_t start = 0; start < all.size();) {
        // Without a closing null the search finds nothing and the end becomes the size. "a", null,
        // "bc" gives "a" and "bc", with or without a null after it; two nulls in a row give an
        // empty item.
        const size_t end = std::min(all.find('\0', start), all.size());
        items.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    XFree(data);
    return items;
}

void XServer::destroyWindow(const std::string& windowId) const {
    Display* display = static_cast<Display*>(connection_);
    XDestroyWindow(display, std::stoul(windowId));
    // Sends the buffered request and waits until the server has handled it, so the window is gone
    // for whoever looks next.
    XSync(display, False);
}

void XServer::clickButton(const std::string& windowId) const {
    int width, height;
    if (!windowSize(windowId, width, height)) throw std::runtime_error("no window " + windowId);
    // The place is counted from the lower left corner: in a window 300 high the click falls at 15,
    // 288.
    xdotool("mousemove --window " + windowId + " 15 " + std::to_string(height - 12) + " click 1");
}

bool XServer::windowSize(const std::string& windowId, int& width, int& height) const {
    int x, y;
    return windowGeometry(windowId, x, y, width, height);
}

bool XServer::windowGeometry(const std::string& windowId, int& x, int& y, int& width, int& height) const {
    // "X=0\nY=32\nWIDTH=1280\nHEIGHT=720\n", the place on the screen.
    const std::string geometry =
        Process::output(clientEnvironment() + "xdotool getwindowgeometry --shell " + windowId + " 2>/dev/null");
    // The two lists run in parallel, so their order must stay the same.
    int* const values[] = {&x, &y, &width, &height};
    const char* const names[] = {"\nX=", "\nY=", "\nWIDTH=", "\nHEIGHT="};
    for (int i = 0; i < 4; i++) {
        // The newline put in front lets a name match only at the start of a line, the first
        // included. It also shifts positions by one: in "X=0\nY=32" the Y line is found at 4,
        // which in the original text is the Y itself, and two further on begins "32".
        const size_t at = ("\n" + geometry).find(names[i]);
        // A window that is gone prints nothing and ends here. Values found before a missing one
        // have already been written.
        if (at == std::string::npos) return false;
        *values[i] = std::stoi(geometry.substr(at + std::strlen(names[i]) - 1));
    }
    return true;
}

std::string XServer::properties(const std::string& windowId, const std::string& names) const {
    const std::string window = windowId.empty() ? "-root" : "-id " + windowId;
    // The error output is joined in, so that a complaint of xprop shows up in the text a test
    // compares.
    return Process::output(clientEnvironment() + "xprop " + window + " " + names + " 2>&1");
}

unsigned long XServer::focusedWindow() const {
    Display* x = static_cast<Display*>(connection_);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(x, &focus, &revertTo);
    // PointerRoot means that the focus follows the pointer and names no window, so callers get 0
    // for it as for no focus.
    return focus == PointerRoot ? None : focus;
}

void XServer::resizeScreen(int width, int height) const {
    Process::run(clientEnvironment() + "xrandr -s " + std::to_string(width) + "x" + std::to_string(height));
}

void XServer::addMonitor(const std::string& name, int x, int y, int width, int height, bool primary) const {
    Display* display = static_cast<Display*>(connection_);
    // Made with no outputs, so the monitor is just a named rectangle of the screen.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
    monitor->name = XInternAtom(display, name.c_str(), False);
    monitor->x = x;
    monitor->y = y;
    monitor->width = width;
    monitor->height = height;
    // Any physical size: only the geometry counts here.
    monitor->mwidth = width / 4;
    monitor->mheight = height / 4;
    monitor->primary = primary;
    XRRSetMonitor(display, DefaultRootWindow(display), monitor);
    // The new monitor is in place on the server when this returns, before any other client is
    // asked about it.
    XSync(display, False);
    XRRFreeMonitors(monitor);
}
