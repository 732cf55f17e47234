#ifndef HARNESS_X_SERVER_H
#define HARNESS_X_SERVER_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "image.h"

// A private Xvfb at 1024 x 768 x 24 on a display number of its own, so that
// test runs in parallel never share a screen.
class XServer {
public:
    enum class Kind {
        Xvfb,
        // Without the shared-memory extension, as a server on another machine offers none.
        XvfbWithoutSharedMemory,
        // A TigerVNC server, whose screen can change its size as a remote viewer's window does.
        Resizable,
    };

    XServer();
    // A private server of another size, at depth 24.
    XServer(int width, int height, Kind kind = Kind::Xvfb);
    // Attaches to a display that another process runs; leaves it running. |authority| is
    // the Xauthority file that the display asks a client for, none when empty.
    explicit XServer(const std::string& display, const std::string& authority = "");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    const std::string& authority() const { return authority_; }
    // What a shell command puts before a client so that it reaches this server.
    std::string clientEnvironment() const;
    int width() const;
    int height() const;

    // Not thread-safe: one caller at a time (see ScreenRecording).
    Image screenshot() const;
    // What a mapped window holds, as its client drew it, whatever covers it on the screen.
    Image screenshot(unsigned long window) const;
    // |area| of the screen alone, in the screen's coordinates: what a wait reads at each poll.
    Image screenshot(const Area& area) const;
    // |area| of what a mapped window holds, in its coordinates.
    Image screenshot(unsigned long window, const Area& area) const;
    // Holds the key down for a moment: the program reads the key state only.
    void holdKey(const std::string& keysym, int milliseconds = 300) const;
    void pressKey(const std::string& keysym) const;
    void keyUp(const std::string& keysym) const;
    // |key| typed with |modifier| held, as a hand types it: a window manager that sees the
    // modifier released before its grab for the key took hold waits for a release that never comes.
    void holdWith(const std::string& modifier, const std::string& key) const;
    // Press and release in one batch of requests, as a keyboard's shortest stroke can come: the
    // program sees both events at once, the key's state down for no time at all.
    void tapKey(const std::string& keysym) const;
    // Types |text| key by key as a keyboard types it.
    void type(const std::string& text) const;
    // Ids of the viewable windows whose class (WM_CLASS's second string) matches the extended
    // regular expression |windowClass|, in any case, as xdotool's search --onlyvisible --class
    // finds them: one a line, in decimal; empty when none.
    std::string findWindows(const std::string& windowClass) const;
    // Destroys a window of another client's, as xdotool windowclose does.
    void destroyWindow(const std::string& windowId) const;
    // Clicks the first button of a message box made by xmessage: bottom left.
    void clickButton(const std::string& windowId) const;
    // The window's width and height; false when it is gone.
    bool windowSize(const std::string& windowId, int& width, int& height) const;
    // The window's place on the screen too.
    bool windowGeometry(const std::string& windowId, int& x, int& y, int& width, int& height) const;
    // xprop's lines for the properties |names| (all of them when empty) of a window, or of
    // the root window when |windowId| is empty.
    std::string properties(const std::string& windowId, const std::string& names = "") const;
    // The 32-bit items of |property| of |window| (the root window when 0) of type |type|
    // (such as "WINDOW" or "CARDINAL"); none when it holds none or the window is gone.
    std::vector<unsigned long> numbers(unsigned long window, const std::string& property,
                                       const std::string& type) const;
    // The strings of a list of them such as _NET_DESKTOP_NAMES, of |window| (the root when 0).
    std::vector<std::string> strings(unsigned long window, const std::string& property) const;
    // The window that has the keyboard focus (XGetInputFocus), 0 when none has.
    unsigned long focusedWindow() const;
    // Of a Resizable server: the screen takes one of its sizes (xrandr -s), as a viewer asks for it.
    void resizeScreen(int width, int height) const;
    // Declares a RandR monitor over part of the screen, as a server with several outputs lists them.
    void addMonitor(const std::string& name, int x, int y, int width, int height, bool primary) const;
    // The tests' own connection, for what the commands cannot ask.
    void* connection() const { return connection_; }

    // Of a private server only. Stops it (SIGSTOP): a client's call that
    // waits for an answer blocks until resume(). No screenshot meanwhile.
    void pause() const;
    void resume() const;
    // Kills it (SIGKILL) as a crash or the end of a session would; the tests'
    // own connection is closed first. Nothing more may be asked of it. What it
    // leaves behind is the next server's to take over.
    void kill();

private:
    void connect();
    void signalServer(int number) const;
    void xdotool(const std::string& arguments) const;
    Image grab(unsigned long drawable, const Area& area) const;

    pid_t pid_ = -1;
    std::string display_;
    std::string authority_;
    void* connection_ = nullptr;
};

#endif
