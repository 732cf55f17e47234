/*
 * Builds a scratch directory in which the game can run alone, starts it there and reads back what
 * it left. The constructor copies the game, writes the sound configuration and the xmessage
 * wrapper, then allegro.cfg, and calls the prepare hook last before the start, so that the hook
 * can alter any of these files. Output, sound and message box notes all land in that directory.
 * The server is held by reference and must outlive the run.
 */
#include "game_run.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <cstdlib>

GameRun::GameRun(const XServer& server) : GameRun(server, Options{}) {
}

GameRun::GameRun(const XServer& server, Options options) : server_(server), options_(std::move(options)) {
    // What a player's working directory holds: the game and an empty logs/.
    const std::string copy = "cd '" VELMORANDIA_RUN_DIR "' && cp -a velmorandia velmorandia.dat inicio.wav '" +
                             directory_.path() + "' && mkdir '" + directory_.path() + "/logs'";
    // The commands are joined with &&, so a failure of any one of them ends up here.
    if (std::system(copy.c_str()) != 0) throw std::runtime_error("cannot copy the working directory");
    writeSoundConfig();
    recordMessageBoxes();
    if (!options_.allegroConfig.empty()) std::ofstream(path("allegro.cfg")) << options_.allegroConfig;
    if (options_.prepare) options_.prepare(directory_.path());
    // Without this there is no process yet, and process() and wait() may be used only after a
    // later call of start().
    if (options_.start) start();
}

GameRun::~GameRun() = default;

void GameRun::start() {
    // The scratch bin leads PATH, so that the recording wrapper is found before the system's
    // xmessage.
    Process::Environment environment = {
        {"DISPLAY", server_.display()},
        {"XAUTHORITY", server_.authority()},
        {"ALSA_CONFIG_PATH", path("asound.conf")},
        {"ALLEGRO", ""},
        {"PATH", path("bin") + ":" + std::getenv("PATH")},
    };
    // Applied last, so a caller's entry replaces the default of the same name; a PATH of its own
    // must keep the scratch bin if message boxes are to be noted.
    for (const auto& [name, value] : options_.environment) environment[name] = value;
    process_ = std::make_unique<Process>(program(), directory_.path(), environment, path("stdout.txt"),
                                         path("stderr.txt"), options_.addressSpaceLimit);
}

std::string GameRun::program() const {
    // Only root needs the wrapper; any other user is already subject to file permissions.
    if (!options_.unprivileged || geteuid() != 0) return path("velmorandia");
    std::string wrapper = path("as-nobody");
    // Each exec replaces the process before it, so signals and the exit status are the game's own.
    // The relative path relies on the scratch directory being the current one.
    std::ofstream(wrapper) << "#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups ./velmorandia\n";
    const std::string boxes = path("xmessage-arguments.txt");
    // Mode 755 lets the unprivileged user enter the directory but create nothing in it, so the
    // file of message box notes is made beforehand, writable by all.
    const std::string access =
        "chmod 755 '" + directory_.path() + "' '" + wrapper + "' && touch '" + boxes + "' && chmod 666 '" + boxes + "'";
    if (std::system(access.c_str()) != 0) throw std::runtime_error("cannot open the scratch directory");
    return wrapper;
}

ExitStatus GameRun::wait(std::chrono::seconds timeout) {
    return process_->wait(timeout);
}

std::string GameRun::standardOutput() const {
    return readFile(path("stdout.txt"));
}

std::string GameRun::standardError() const {
    return readFile(path("stderr.txt"));
}

void GameRun::writeSoundConfig() const {
    // The file plugin stores the samples without a header and passes them on to the null device,
    // so no sound card is needed.
    std::ofstream(path("asound.conf")) << "pcm.!default {\n"
                                          "  type file\n"
                                          "  slave.pcm \"silent\"\n"
                                          "  file \""
                                       << soundPath()
                                       << "\"\n"
                                          "  format \"raw\"\n"
                                          "}\n"
                                          "pcm.silent { type null }\n";
}

// The library shows its message box through xmessage on PATH; a wrapper
// notes what it was asked to show, then runs the real one.
void GameRun::recordMessageBoxes() const {
    std::system(("mkdir -p '" + path("bin") + "'").c_str());
    const std::string wrapper = path("bin/xmessage");
    // Quoting "$@" keeps an argument with blanks on one line, and >> adds each further box to the
    // earlier ones.
    std::ofstream(wrapper) << "#!/bin/sh\n"
                              "printf '%s\\n' \"$@\" >> '"
                           << path("xmessage-arguments.txt")
                           << "'\n"
                              "exec /usr/bin/xmessage \"$@\"\n";
    std::system(("chmod +x '" + wrapper + "'").c_str());
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a condition that came true during the final sleep; it also gives a zero
    // timeout one check.
    return condition();
}

// A file that cannot be opened reads as empty, so a run that showed no message box yields an empty
// string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
