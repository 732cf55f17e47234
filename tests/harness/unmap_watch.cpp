/*
 * Counts the unmap events of one window on a connection of its own, whose queue no other code
 * drains.
 */
#include "unmap_watch.h"

#include <X11/Xlib.h>

#include <stdexcept>

UnmapWatch::UnmapWatch(const XServer& server, unsigned long window)
    : connection_(XOpenDisplay(server.display().c_str())), window_(window) {
    if (!connection_) throw std::runtime_error("cannot connect to " + server.display());
    auto* x = static_cast<Display*>(connection_);
    XSelectInput(x, window_, StructureNotifyMask);
    // Waits until the server has the selection, so that no unmap after construction is missed.
    XSync(x, False);
}

UnmapWatch::~UnmapWatch() {
    XCloseDisplay(static_cast<Display*>(connection_));
}

int UnmapWatch::unmaps() {
    auto* x = static_cast<Display*>(connection_);
    // The round trip brings in the events already sent; the loop then counts without blocking.
    XSync(x, False);
    XEvent event;
    while (XCheckTypedWindowEvent(x, window_, UnmapNotify, &event)) unmaps_++;
    return unmaps_;
}
