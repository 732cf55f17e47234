// A window manager of the tests' own, as small as one can be, that learns of the full-screen
// state late: it places each new top-level window as an ordinary one, at a place of its own,
// maps it and gives it the focus; the state that the window carried before its mapping it never
// reads. Only the client's request for a mapped window (_NET_WM_STATE to the root) makes the
// window full screen. It announces itself as the desktop's conventions ask and, like many, leaves
// that announcement on the root when it is killed.
//
//   late_window_manager   (on $DISPLAY)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>

namespace {

bool redirectRefused = false;

int noteRefusal(Display* /*display*/, XErrorEvent* error) {
    if (error->error_code == BadAccess) redirectRefused = true;
    return 0;
}

// Windows may be gone by the time they are asked about: nothing to do then.
int ignore(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

void announce(Display* x, Window root) {
    const Window check = XCreateSimpleWindow(x, root, -1, -1, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window on : {check, root})
        XChangeProperty(x, on, property, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check),
                        1);
    const Atom supported[] = {XInternAtom(x, "_NET_WM_STATE", False),
                              XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(x, root, XInternAtom(x, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
}

// An ordinary window's place: a quarter of the screen in from its top-left corner, half its size.
void placeAsOrdinary(Display* x, Window window) {
    const int width = DisplayWidth(x, DefaultScreen(x)), height = DisplayHeight(x, DefaultScreen(x));
    XMoveResizeWindow(x, window, width / 4, height / 4, static_cast<unsigned>(width / 2),
                      static_cast<unsigned>(height / 2));
}

void makeFullScreen(Display* x, Window window, Atom state, Atom fullScreen) {
    XMoveResizeWindow(x, window, 0, 0, static_cast<unsigned>(DisplayWidth(x, DefaultScreen(x))),
                      static_cast<unsigned>(DisplayHeight(x, DefaultScreen(x))));
    XRaiseWindow(x, window);
    XChangeProperty(x, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&fullScreen),
                    1);
}

// A request to move or resize is refused, as the conventions allow: the window is told where it stays.
void refuse(Display* x, const XConfigureRequestEvent& request) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, request.window, &attributes)) return;
    XEvent notice{};
    notice.xconfigure.type = ConfigureNotify;
    notice.xconfigure.event = request.window;
    notice.xconfigure.window = request.window;
    notice.xconfigure.x = attributes.x;
    notice.xconfigure.y = attributes.y;
    notice.xconfigure.width = attributes.width;
    notice.xconfigure.height = attributes.height;
    notice.xconfigure.border_width = attributes.border_width;
    XSendEvent(x, request.window, False, StructureNotifyMask, &notice);
}

}  // namespace

int main() {
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "late_window_manager: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(x);
    XSetErrorHandler(noteRefusal);
    XSelectInput(x, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(x, False);
    if (redirectRefused) {
        std::fprintf(stderr, "late_window_manager: another window manager runs\n");
        return 1;
    }
    XSetErrorHandler(ignore);
    announce(x, root);
    XSync(x, False);

    const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    for (;;) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == MapRequest) {
            const Window window = event.xmaprequest.window;
            placeAsOrdinary(x, window);
            XMapWindow(x, window);
            XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
        } else if (event.type == ConfigureRequest) {
            refuse(x, event.xconfigurerequest);
        } else if (event.type == ClientMessage && event.xclient.message_type == state) {
            // _NET_WM_STATE_ADD or _TOGGLE of the full-screen state, in either of the two places.
            const long* data = event.xclient.data.l;
            const bool add = data[0] == 1 || data[0] == 2;
            if (add && (static_cast<Atom>(data[1]) == fullScreen || static_cast<Atom>(data[2]) == fullScreen))
                makeFullScreen(x, event.xclient.window, state, fullScreen);
        }
        XFlush(x);
    }
}
