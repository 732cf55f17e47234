/*
 * Reads a process's used processor time from /proc, in clock ticks, and gives the factor that
 * turns ticks into milliseconds.
 */
#include "processor_time.h"

#include <unistd.h>

#include <sstream>
#include <string>

#include "game_run.h"

long processorTicks(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return 0;
    // The command name, field 2, may itself hold spaces or parentheses, so fields are counted from
    // after its last ')', where field 3 begins.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; i++) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

double tickMilliseconds() {
    return 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}
