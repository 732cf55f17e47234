#ifndef HARNESS_GAME_RUN_H
#define HARNESS_GAME_RUN_H

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "process.h"
#include "scratch_directory.h"
#include "x_server.h"

std::string readFile(const std::string& path);

// What a player takes for at once when a close, a key or a box's button ends the game: the
// intro's longest waits, which a close must cut short, are of two seconds; a loaded machine
// adds a few hundred milliseconds to a prompt end.
constexpr std::chrono::milliseconds AT_ONCE{1000};

// The real game binary, started in a scratch copy of the ready working
// directory on a private X server, its sound recorded through ALSA's file
// plugin on a null device.
class GameRun {
public:
    struct Options {
        // Lines of an allegro.cfg put beside the binary; none when empty.
        std::string allegroConfig;
        // Called on the scratch directory before the start, to damage or remove files.
        std::function<void(const std::string&)> prepare;
        Process::Environment environment;
        bool start = true;
        rlim_t addressSpaceLimit = RLIM_INFINITY;
        // Runs the game as an ordinary user even when the tests run as root,
        // for whom no file is unreadable.
        bool unprivileged = false;
    };

    explicit GameRun(const XServer& server);
    GameRun(const XServer& server, Options options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    void start();
    Process& process() { return *process_; }
    ExitStatus wait(std::chrono::seconds timeout = std::chrono::seconds(60));

    const std::string& directory() const { return directory_.path(); }
    std::string path(const std::string& name) const { return directory_.path() + "/" + name; }
    std::string standardOutput() const;
    std::string standardError() const;
    std::string soundPath() const { return path("sound.raw"); }
    // The arguments of every xmessage that the library started, one a line.
    std::string messageBoxArguments() const { return readFile(path("xmessage-arguments.txt")); }

private:
    std::string program() const;
    void writeSoundConfig() const;
    void recordMessageBoxes() const;

    const XServer& server_;
    Options options_;
    ScratchDirectory directory_{"run"};
    // After the directory: the game ends before its directory goes.
    std::unique_ptr<Process> process_;
};

// Polls |condition| every 5 ms until it holds or |timeout| passes; returns whether it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

#endif
