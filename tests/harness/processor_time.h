#ifndef HARNESS_PROCESSOR_TIME_H
#define HARNESS_PROCESSOR_TIME_H

#include <sys/types.h>

// Clock ticks of user and system time that a process has used, all its threads together, from its
// /proc/<pid>/stat line; 0 when it is gone.
long processorTicks(pid_t pid);
// What one clock tick is worth, in milliseconds.
double tickMilliseconds();

#endif
