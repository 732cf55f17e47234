/*
 * Starts child processes, ends them along with what they started, and runs shell commands for
 * their output. A child leads a process group of its own, so a signal sent to its negated pid also
 * reaches the descendants that stayed in the group. running() polls without blocking and hands the
 * final status to reap(); from then on reaped_ keeps the object from waiting on the pid again, and
 * wait() returns the stored status.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

void endWithParent(pid_t parent, int signal) {
    prctl(PR_SET_PDEATHSIG, signal);
    // The parent may have died between fork and prctl, and then no signal would ever come. A
    // changed parent pid tells.
    if (getppid() != parent) _exit(126);
}

Process::Process(const std::string& program, const std::string& workingDirectory, const Environment& extraEnvironment,
                 const std::string& stdoutPath, const std::string& stderrPath, rlim_t addressSpaceLimit)
    : Process(std::vector<std::string>{program}, workingDirectory, extraEnvironment, stdoutPath, stderrPath,
              addressSpaceLimit) {
}

Process::Process(const std::vector<std::string>& command, const std::string& workingDirectory,
                 const Environment& extraEnvironment, const std::string& stdoutPath, const std::string& stderrPath,
                 rlim_t addressSpaceLimit) {
    // execvp takes an array of char* that ends with a null pointer. The pointers borrow
    // |command|'s strings, so |command| must stay untouched until the exec.
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // Read before the fork: in the child, getpid() would give the child's own pid.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        endWithParent(parent, SIGKILL);
        setpgid(0, 0);
        if (chdir(workingDirectory.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : extraEnvironment) {
            // An empty value removes an inherited variable instead of setting it to nothing.
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        // Set before execvp, which keeps resource limits, so the program starts under it. Exit
        // code 125 sets this failure apart from 126 and 127.
        if (addressSpaceLimit != RLIM_INFINITY) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        }
        // Opened after chdir, so relative paths are taken from the child's working directory.
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvp(arguments[0], arguments.data());
        // Reached only when execvp fails. _exit runs none of the exit handlers and flushes none of
        // the stdio buffers copied from the parent.
        _exit(127);
    }
}

Process::~Process() {
    // Once reaped, the pid may belong to another process, so nothing is sent to it.
    if (!reaped_) {
        // The group does not exist until the child has run setpgid; the second kill reaches a
        // child that has not got that far.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Decodes a wait status: exit(3) gives code 3 and signal 0, a SIGKILL gives code -1 and signal 9.
void Process::reap(int status) {
    reaped_ = true;
    status_.exited = WIFEXITED(status);
    status_.code = status_.exited ? WEXITSTATUS(status) : -1;
    status_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    status_.coreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
}

bool Process::running() {
    if (reaped_) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and its pid once, when it has ended.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reap(status);
        return false;
    }
    return true;
}

ExitStatus Process::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked again, as the child may have ended during the last sleep.
    if (running()) {
        kill(-pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reap(status);
        status_.exited = false;  // a hang is never a clean exit
    }
    return status_;
}

void Process::signal(int number) const {
    kill(pid_, number);
}

namespace {
// Whether a process of group |group| still runs; zombies do not count, as nothing may
// reap those that the group's leader left.
bool groupRuns(pid_t group) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        // The name in parentheses may itself hold spaces and parentheses, so the fields are read
        // after the last one: "7 (a) b) S 1 7" gives state S, parent 1, group 7.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0, processGroup = 0;
        fields >> state >> parent >> processGroup;
        if (processGroup == group && state != 'Z') return true;
    }
    return false;
}
}  // namespace

ExitStatus Process::stop(std::chrono::milliseconds grace) {
    kill(-pid_, SIGTERM);
    // The group outlives its leader while one of its members runs: a compositor that a
    // session launcher started, and the X server the compositor started.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // running() comes first and reaps the leader; groupRuns() then looks for members that outlived
    // it.
    while ((running() || groupRuns(pid_)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(-pid_, SIGKILL);
    // Returns at once with the leader's own status if the loop has reaped it; otherwise it allows
    // up to |grace| more for the SIGKILL to take effect.
    return wait(grace);
}

std::string Process::output(const std::string& command) {
    int status = 0;
    std::string text = output(command, status);
    // Only a failure to start or to collect the command throws; a command that exits with an error
    // still returns its text.
    if (status == -1) throw std::runtime_error("popen: " + command);
    return text;
}

std::string Process::output(const std::string& command, int& status) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return "";
    }
    std::string text;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
    // This is a wait status, not an exit code: a command that exits with 1 gives 256.
    status = pclose(pipe);
    return text;
}

void Process::run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string describe(const ExitStatus& status) {
    if (status.exited) return "exit code " + std::to_string(status.code);
    if (status.signal) return "killed by signal " + std::to_string(status.signal);
    return "did not end in time";
}

rlim_t virtualMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The kernel gives the size in kB: "VmSize: 2048 kB" becomes 2048 * 1024 = 2097152 bytes, as
    // stoull skips the blanks and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    throw std::runtime_error("no VmSize for " + std::to_string(pid));
}
