#ifndef HARNESS_UNMAP_WATCH_H
#define HARNESS_UNMAP_WATCH_H

#include "x_server.h"

// The unmaps of one window from now on, seen on a connection of its own: a minimise and restore
// too brief for any screenshot still unmaps the window once.
class UnmapWatch {
public:
    UnmapWatch(const XServer& server, unsigned long window);
    ~UnmapWatch();
    UnmapWatch(const UnmapWatch&) = delete;
    UnmapWatch& operator=(const UnmapWatch&) = delete;

    // How many times the window has been unmapped so far.
    int unmaps();

private:
    void* connection_;
    unsigned long window_;
    int unmaps_ = 0;
};

#endif
