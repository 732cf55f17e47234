#ifndef WINDOWS_WINE_RUN_H
#define WINDOWS_WINE_RUN_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "x_server.h"

// The Windows build under Wine on a private X server, in a scratch copy of
// its staged working directory, with a Wine prefix made for this run alone and
// sound going to ALSA's null device.
class WineRun {
public:
    // Makes the prefix; the game waits for start().
    explicit WineRun(const XServer& server);
    // Ends every process of the prefix and removes the scratch directory.
    ~WineRun();
    WineRun(const WineRun&) = delete;
    WineRun& operator=(const WineRun&) = delete;

    void start();
    Process& process() { return *process_; }
    ExitStatus wait(std::chrono::seconds timeout);
    std::string standardOutput() const;
    // A file of the game's working directory.
    std::string gamePath(const std::string& name) const { return directory_ + "/game/" + name; }

    // Mapped top-level dialogs of the game, such as the library's message box.
    std::vector<std::string> dialogs() const;
    // Puts the pointer on the middle of a window; nothing when it is gone.
    void pointAt(const std::string& window) const;

private:
    std::string path(const std::string& name) const { return directory_ + "/" + name; }
    Process::Environment environment() const;
    // Runs a Wine tool to its end in this run's environment.
    void runTool(const std::string& commandLine) const;
    std::string x(const std::string& commandLine) const;

    const XServer& server_;
    std::string directory_;
    std::unique_ptr<Process> process_;
};

#endif
