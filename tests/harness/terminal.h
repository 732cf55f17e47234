#ifndef HARNESS_TERMINAL_H
#define HARNESS_TERMINAL_H

#include "process.h"
#include "scratch_directory.h"
#include "x_server.h"

// An xterm on a server: the window a player starts the game from, and the other window that Alt+Tab goes to.
class Terminal {
public:
    explicit Terminal(const XServer& server);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

private:
    ScratchDirectory directory_{"xterm"};
    Process process_;
};

#endif
