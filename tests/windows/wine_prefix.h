#ifndef WINDOWS_WINE_PREFIX_H
#define WINDOWS_WINE_PREFIX_H

#include <string>

#include "process.h"
#include "scratch_directory.h"
#include "x_server.h"

// A Wine prefix for one test alone, in a scratch directory of its own, on a
// private X server, with sound going to ALSA's null device. It is a copy of the
// prefix that the run's setup made (the wine_prefix fixture), which a copy takes
// a tenth of the time of making; a test run without it makes its own.
class WinePrefix {
public:
    // Copies or makes the prefix, so that its first start-up overlaps nothing of the test.
    WinePrefix(const XServer& server, const std::string& name);
    // Makes the prefix that the tests copy into |directory|, replacing what is there.
    static void makeShared(const std::string& directory);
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
