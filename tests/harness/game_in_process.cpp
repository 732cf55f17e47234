/*
 * Brings the library up inside the test process against a private server and a scratch directory.
 * The environment and the current directory are set first, then each timed step runs in order, and
 * the first that fails ends the construction with an exception.
 */
#include "game_in_process.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "PantallaCompletaX11.h"

namespace {
GameRun::Options scratchOnly() {
    GameRun::Options options;
    // Leaves the game's binary unstarted: only the prepared directory is wanted.
    options.start = false;
    return options;
}
}  // namespace

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

GameInProcess::GameInProcess(int screenWidth, int screenHeight, XServer::Kind kind)
    : server_(screenWidth, screenHeight, kind), scratch_(server_, scratchOnly()) {
    // Before any library call, so that the display and the sound device are opened with these
    // settings.
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("ALSA_CONFIG_PATH", scratch_.path("asound.conf").c_str(), 1);
    unsetenv("ALLEGRO");
    if (chdir(scratch_.directory().c_str()) != 0) throw std::runtime_error("chdir " + scratch_.directory());

    const auto step = [this](const char* name, const std::function<int()>& call) {
        const double start = nowMs();
        const int result = call();
        startUp_.emplace_back(name, nowMs() - start);
        if (result != 0) throw std::runtime_error(std::string(name) + ": " + allegro_error);
    };
    step("allegro_init", [] {
        const int result = allegro_init();
        // Registered once the library is up and before set_gfx_mode, whose autodetection chooses
        // among the drivers.
        if (result == 0) PantallaCompletaX11::registrar("Velmorandia");
        return result;
    });
    step("install_keyboard", [] { return install_keyboard(); });
    step("install_timer", [] { return install_timer(); });
    // Success is the number of buttons, such as 3, which step() would take for a failure.
    step("install_mouse", [] { return install_mouse() < 0 ? -1 : 0; });
    step("install_sound", [] { return install_sound(DIGI_AUTODETECT, MIDI_NONE, ""); });
    set_color_depth(32);
    step("set_gfx_mode", [] { return set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 0, 0); });
}

GameInProcess::~GameInProcess() {
    // Runs before the members are destroyed, so the library shuts down while its X server still
    // exists.
    allegro_exit();
}
