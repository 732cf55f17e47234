#ifndef WINDOWS_WINE_RUN_H
#define WINDOWS_WINE_RUN_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "wine_prefix.h"
#include "x_server.h"

// The Windows build under Wine on a private X server, in a scratch copy of
// its staged working directory beside a Wine prefix made for this run alone.
class WineRun {
public:
    // Makes the prefix; the game waits for start().
    explicit WineRun(const XServer& server);
    ~WineRun();
    WineRun(const WineRun&) = delete;
    WineRun& operator=(const WineRun&) = delete;

    // Lines of an allegro.cfg put beside the executable, where the library reads it.
    void configure(const std::string& allegroConfig) const;
    void start();
    // Another launch in the same Wine session, as a second double-click makes one; it writes to
    // |name|.out and |name|.err beside the prefix.
    std::unique_ptr<Process> launchAgain(const std::string& name) const;
    // What that launch wrote on standard output.
    std::string launchOutput(const std::string& name) const;
    Process& process() { return *process_; }
    ExitStatus wait(std::chrono::seconds timeout);
    std::string standardOutput() const;
    // Wine's own lines: the text of each message box shown (its "msgbox" trace).
    std::string standardError() const;
    // The prefix, for its registry and for more launches of the game in its session.
    const WinePrefix& prefix() const { return prefix_; }
    // A file of the game's working directory.
    std::string gamePath(const std::string& name) const { return prefix_.path("game/" + name); }

    // Mapped top-level dialogs of the game, such as the library's message box.
    std::vector<std::string> dialogs() const;
    // Puts the pointer on the middle of a window; nothing when it is gone.
    void pointAt(const std::string& window) const;

private:
    std::string x(const std::string& commandLine) const;

    const XServer& server_;
    // Reaped after the prefix has ended every process of its own.
    std::unique_ptr<Process> process_;
    WinePrefix prefix_;
};

// Of two launches made together, |names| those of their outputs, the one that plays, once the other
// has ended with 0 and the line that it brought the game; -1, the failure recorded, where both go
// on past |timeout|.
int theOneThatPlays(const WineRun& game, const std::vector<std::unique_ptr<Process>>& launches,
                    const std::vector<std::string>& names, std::chrono::seconds timeout);

#endif
