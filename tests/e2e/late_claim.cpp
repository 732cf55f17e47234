// Preloaded into a launch: its claim of an X selection reaches the server half a second after
// the launch makes it, the window between a look at the selection and the claim held open.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int XSetSelectionOwner(Display* display, Atom selection, Window owner, Time time) {
    usleep(500000);
    using Claim = int (*)(Display*, Atom, Window, Time);
    static const auto claim = reinterpret_cast<Claim>(dlsym(RTLD_NEXT, "XSetSelectionOwner"));
    return claim(display, selection, owner, time);
}
