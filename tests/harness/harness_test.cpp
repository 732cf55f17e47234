// What the harness starts ends with the test process, also when the test
// process ends without running a destructor, as on a sanitizer's report; a
// wait for the screen ends with the game and says what the game wrote.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "game_run.h"
#include "intro_phases.h"
#include "process.h"
#include "scratch_directory.h"
#include "screen_wait.h"
#include "wayland_compositor.h"
#include "x_server.h"

namespace {

// Forks a child that runs |start| and sends back the pid that it returns; the
// child then waits until the pid has been read and ends with _exit, running no
// destructor of what |start| made.
pid_t startedByAChildThatEnds(const std::function<pid_t()>& start) {
    int told[2], done[2];
    if (pipe(told) != 0 || pipe(done) != 0) throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(told[0]);
        close(done[1]);
        pid_t started = -1;
        try {
            started = start();
        } catch (...) {
            _exit(1);  // the parent reports that no pid came
        }
        if (write(told[1], &started, sizeof started) != sizeof started) _exit(1);
        char c;
        while (read(done[0], &c, 1) > 0) {}
        _exit(0);
    }
    close(told[1]);
    close(done[0]);
    pid_t started = -1;
    const bool pidRead = read(told[0], &started, sizeof started) == sizeof started;
    close(told[0]);
    close(done[1]);
    waitpid(child, nullptr, 0);
    if (!pidRead) throw std::runtime_error("the child told no pid");
    return started;
}

// The name and the parent in /proc/<pid>/stat; false when the process is gone.
bool readStat(pid_t pid, std::string& state, std::string& name, pid_t& parent) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number;
    return static_cast<bool>(stat >> number >> name >> state >> parent);
}

// Ended: gone, or a zombie left for init to reap.
bool ended(pid_t pid) {
    std::string state, name;
    pid_t parent;
    return !readStat(pid, state, name, parent) || state == "Z";
}

// The calling process's child of that name, -1 when none.
pid_t childNamed(const std::string& wanted) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string file = entry.path().filename();
        if (file.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string state, name;
        pid_t parent;
        if (readStat(std::stoi(file), state, name, parent) && parent == getpid() && name == "(" + wanted + ")")
            return std::stoi(file);
    }
    return -1;
}

// The Xwayland that serves |display|, -1 when none: its first argument is the display.
pid_t xwaylandOf(const std::string& display) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::istringstream arguments(readFile(entry.path() / "cmdline"));
        std::string program, first;
        if (std::getline(arguments, program, '\0') && std::getline(arguments, first, '\0') &&
            std::filesystem::path(program).filename() == "Xwayland" && first == display)
            return std::stoi(entry.path().filename());
    }
    return -1;
}

// A program that waits for ten minutes, in a scratch directory of its own.
struct WaitingProgram {
    WaitingProgram() {
        std::ofstream(path) << "#!/bin/sh\nexec sleep 600\n";
        chmod(path.c_str(), 0755);
    }
    const ScratchDirectory directory{"harness"};
    const std::string path = directory.path() + "/waits";
};

TEST(Harness, WhatATestStartsEndsWithTheTestProcess) {
    const WaitingProgram waiting;
    struct Case {
        const char* what;
        std::function<pid_t()> start;
    };
    const Case cases[] = {
        // Made on the heap and never freed: the child ends without destructors anyway.
        {"a private Xvfb",
         [] {
             new XServer();
             return childNamed("Xvfb");
         }},
        {"a program run by Process",
         [&waiting] { return (new Process(waiting.path, "/", {}, "/dev/null", "/dev/null"))->pid(); }},
        // The X server that a compositor started, not the test.
        {"a Wayland compositor's Xwayland",
         [] {
             const auto* compositor = new WaylandCompositor(*new XServer(), WaylandCompositor::Kind::Weston);
             return xwaylandOf(compositor->xwayland().display());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t started = startedByAChildThatEnds(c.start);
        ASSERT_GT(started, 0);
        EXPECT_TRUE(waitFor([&] { return ended(started); }, std::chrono::seconds(10)));
        if (!ended(started)) kill(started, SIGKILL);
    }
}

// What a server makes when it takes a display number: a lock file naming its process and a
// listening socket, both under /tmp. Here the test's own, standing in for another program's server.
class NumberTaken {
public:
    explicit NumberTaken(const std::string& number)
        : lock_("/tmp/.X" + number + "-lock"), socket_("/tmp/.X11-unix/X" + number) {
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
        lockText_ = text;
        std::ofstream(lock_) << lockText_;
        unlink(socket_.c_str());
        listening_ = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(socket_);
        if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening_, 1) != 0)
            throw std::runtime_error("cannot listen on " + socket_);
    }
    ~NumberTaken() {
        close(listening_);
        unlink(socket_.c_str());
        unlink(lock_.c_str());
    }
    NumberTaken(const NumberTaken&) = delete;
    NumberTaken& operator=(const NumberTaken&) = delete;

    bool lockKept() const { return readFile(lock_) == lockText_; }
    // A client reaches the socket's listener through its file.
    bool socketAnswers() const {
        const int client = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(socket_);
        const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(client);
        return connected;
    }

private:
    static sockaddr_un addressOf(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }

    std::string lock_;
    std::string socket_;
    std::string lockText_;
    int listening_ = -1;
};

// A killed server leaves its files behind for the next server of its number to take over. By
// the time the kill has been waited for, that server may hold the number: the kill must leave
// its lock and its socket, which its clients reach it by.
TEST(Harness, KillingAServerLeavesAnotherServerOfItsNumberAlone) {
    XServer server;
    const NumberTaken other(server.display().substr(1));
    server.kill();
    EXPECT_TRUE(other.lockKept()) << "the other server's lock was removed or changed";
    EXPECT_TRUE(other.socketAnswers()) << "the other server's socket was removed";
}

// A game that dies at its start: the wait for its prompt ends then, not at its time limit,
// and fails with how the game ended and what it wrote; asked to, it keeps them.
TEST(ScreenWait, EndsWhenTheGameHasEndedAndSaysWhatItWrote) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const ScratchDirectory kept("kept");
    setenv("VELMORANDIA_KEEP_SCREENSHOTS", kept.path().c_str(), 1);
    XServer server;
    GameRun::Options dying;
    dying.prepare = [](const std::string& directory) {
        std::ofstream(directory + "/velmorandia", std::ios::trunc)
            << "#!/bin/sh\necho 'salida del juego'\necho 'errores del juego' >&2\nexit 3\n";
    };
    GameRun game(server, dying);
    const auto start = std::chrono::steady_clock::now();
    const testing::AssertionResult shown = waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT);
    const auto waited = std::chrono::steady_clock::now() - start;
    unsetenv("VELMORANDIA_KEEP_SCREENSHOTS");
    ASSERT_FALSE(shown);
    EXPECT_LT(waited, std::chrono::seconds(5)) << "the wait went on after the game had ended";
    const std::string message = shown.message();
    for (const char* said : {"the prompt", "exit code 3", "salida del juego", "errores del juego"})
        EXPECT_NE(std::string::npos, message.find(said)) << "no \"" << said << "\" in: " << message;
    const std::string base = kept.path() + "/ScreenWait.EndsWhenTheGameHasEndedAndSaysWhatItWrote.";
    for (const char* file : {"area.ppm", "screen.ppm"})
        EXPECT_TRUE(std::filesystem::exists(base + file)) << base + file;
    EXPECT_EQ("salida del juego\n", readFile(base + "stdout.txt"));
    EXPECT_EQ("errores del juego\n", readFile(base + "stderr.txt"));
}

}  // namespace
