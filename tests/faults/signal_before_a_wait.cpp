// Preloaded into the game: SIGTERM comes while the program sets its colour
// depth, outside any wait, and each call of allegro_exit() from the program is
// noted in the file that SIGNAL_NOTES names, so that a test can tell the
// library's shutdown from the watchdog's end without it.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

namespace {
template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" void set_color_depth(int depth) {
    std::raise(SIGTERM);
    real<void (*)(int)>("set_color_depth")(depth);
}

extern "C" void allegro_exit() {
    if (const char* notes = std::getenv("SIGNAL_NOTES")) std::ofstream(notes, std::ios::app) << "allegro_exit\n";
    real<void (*)()>("allegro_exit")();
}
