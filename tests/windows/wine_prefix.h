#ifndef WINDOWS_WINE_PREFIX_H
#define WINDOWS_WINE_PREFIX_H

#include <string>

#include "process.h"
#include "scratch_directory.h"
#include "x_server.h"

// A Wine prefix made for one test alone, in a scratch directory of its own, on
// a private X server, with sound going to ALSA's null device.
class WinePrefix {
public:
    // Makes the prefix, so that its first start-up overlaps nothing of the test.
    WinePrefix(const XServer& server, const std::string& name);
    // Ends every process of the prefix and removes the scratch directory.
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // A file of the scratch directory, beside the prefix.
    std::string path(const std::string& name) const { return directory_.path() + "/" + name; }
    Process::Environment environment() const;
    // Runs a shell command line of Wine's tools in this prefix to its end; throws when it fails.
    void run(const std::string& commandLine) const;
    // The same, and what it printed on standard output.
    std::string output(const std::string& commandLine) const;
    // Waits until every process of the prefix has ended.
    void waitForProcesses() const;

    // The value of a variable of the Windows environment, such as LOCALAPPDATA.
    std::string windowsVariable(const std::string& name) const;
    // Where a Windows path of the prefix is on this system.
    std::string unixPath(const std::string& windowsPath) const;

private:
    std::string withEnvironment(const std::string& commandLine) const;

    const XServer& server_;
    ScratchDirectory directory_;
};

#endif
