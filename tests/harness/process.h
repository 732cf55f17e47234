#ifndef HARNESS_PROCESS_H
#define HARNESS_PROCESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// How a child process ended.
struct ExitStatus {
    bool exited = false;  // ended by exit or return
    int code = -1;        // exit code as the shell sees it (0..255)
    int signal = 0;       // signal that killed it, 0 when none
    bool coreDumped = false;
};

// A child process with its own working directory and environment; its
// standard output and standard error go to files.
class Process {
public:
    using Environment = std::map<std::string, std::string>;

    // |addressSpaceLimit| bounds the child's virtual memory (RLIMIT_AS) from its first instruction.
    Process(const std::string& program, const std::string& workingDirectory, const Environment& extraEnvironment,
            const std::string& stdoutPath, const std::string& stderrPath, rlim_t addressSpaceLimit = RLIM_INFINITY);
    // |command| is the program and its arguments.
    Process(const std::vector<std::string>& command, const std::string& workingDirectory,
            const Environment& extraEnvironment, const std::string& stdoutPath, const std::string& stderrPath,
            rlim_t addressSpaceLimit = RLIM_INFINITY);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits at most |timeout|; kills the process and reports a failure to exit if it is still running.
    ExitStatus wait(std::chrono::milliseconds timeout);
    void signal(int number) const;
    // Ends the process and whatever it started, as a session's end does: SIGTERM to its
    // process group, SIGKILL to the group after |grace|.
    ExitStatus stop(std::chrono::milliseconds grace);

    // Runs a shell command and returns what it printed.
    static std::string output(const std::string& command);
    // The same, with the command's wait status in |status| (-1 when it could not start).
    static std::string output(const std::string& command, int& status);
    // Runs a shell command; throws when it fails.
    static void run(const std::string& command);

private:
    void reap(int status);

    pid_t pid_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
};

std::string describe(const ExitStatus& status);

// Called in a child just after fork: the kernel sends it |signal| when the test
// process ends, even by a crash or an abort that runs no destructor.
void endWithParent(pid_t parent, int signal);

// The address space that a process holds, from its /proc/<pid>/status.
rlim_t virtualMemory(pid_t pid);

#endif
