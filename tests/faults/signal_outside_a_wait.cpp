// Preloaded into the game: SIGTERM comes outside any wait, raised on the main
// thread inside the library call that SIGNAL_IN names: "set_color_depth",
// before the first wait, or "blit", whose first call from the program comes
// once the first logo's wait has ended. The file that SIGNAL_NOTES names gets
// a line when the handler returns to the call, and one for each call of
// allegro_exit() from the program, so that a test can tell the library's
// shutdown at the next wait from a jump out of the call or the watchdog's end.
#include <allegro.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {
template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void note(const char* line) {
    if (const char* notes = std::getenv("SIGNAL_NOTES")) std::ofstream(notes, std::ios::app) << line << "\n";
}

void signalOnceIn(const char* call) {
    static bool raised = false;
    const char* place = std::getenv("SIGNAL_IN");
    if (raised || !place || std::strcmp(place, call) != 0) return;
    raised = true;
    std::raise(SIGTERM);
    note("handler returned");
}
}  // namespace

extern "C" void set_color_depth(int depth) {
    signalOnceIn("set_color_depth");
    real<void (*)(int)>("set_color_depth")(depth);
}

extern "C" void blit(BITMAP* source, BITMAP* destination, int sourceX, int sourceY, int destinationX, int destinationY,
                     int width, int height) {
    signalOnceIn("blit");
    real<void (*)(BITMAP*, BITMAP*, int, int, int, int, int, int)>("blit")(source, destination, sourceX, sourceY,
                                                                           destinationX, destinationY, width, height);
}

extern "C" void allegro_exit() {
    note("allegro_exit");
    real<void (*)()>("allegro_exit")();
}
