#ifndef HARNESS_GAME_IN_PROCESS_H
#define HARNESS_GAME_IN_PROCESS_H

#include <string>
#include <utility>
#include <vector>

#include "game_run.h"
#include "x_server.h"

// The library started in this process the way the game starts it (devices,
// the game's full-screen driver, 32-bit colour, the full-screen 1024 x 768 mode)
// on a private X server of the given size, with a scratch copy of the ready
// working directory as the current directory, so that the game's own code runs
// here on the shipped files.
class GameInProcess {
public:
    // How long each start-up step took, in milliseconds, in order.
    using Steps = std::vector<std::pair<std::string, double>>;

    explicit GameInProcess(int screenWidth = 1024, int screenHeight = 768, XServer::Kind kind = XServer::Kind::Xvfb);
    ~GameInProcess();
    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    const XServer& server() const { return server_; }
    const std::string& directory() const { return scratch_.directory(); }
    const Steps& startUp() const { return startUp_; }

private:
    XServer server_;
    GameRun scratch_;
    Steps startUp_;
};

// Milliseconds on the monotonic clock.
double nowMs();

#endif
