#include "DescriptoresEstandarPosix.h"

#include <fcntl.h>
#include <unistd.h>

void DescriptoresEstandarPosix::asegurar() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; descriptor++) {
        if (fcntl(descriptor, F_GETFD) != -1) {
            continue;
        }
        // The lowest free number: this one, as those below it are open.
        const int nulo = open("/dev/null", O_RDWR);
        if (nulo != -1 && nulo != descriptor) {
            dup2(nulo, descriptor);
            close(nulo);
        }
    }
}
