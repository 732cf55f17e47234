// The installed package played as a player plays it: not root, a fresh home, started through
// the launcher from a directory that has nothing to do with the game.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "process.h"
#include "screen_wait.h"
#include "window_manager.h"
#include "x_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const REFUSAL_START = "velmorandia: ";

// package.install notes which launcher it installed: the system's, or one in a scratch root. The
// other architectures' installs note theirs in the directory that VELMORANDIA_PACKAGE_DIR names.
std::string installedLauncher() {
    const char* const directory = std::getenv("VELMORANDIA_PACKAGE_DIR");
    std::string launcher = readFile(std::string(directory ? directory : VELMORANDIA_PACKAGE_DIR) + "/launcher");
    launcher.erase(launcher.find_last_not_of('\n') + 1);
    return launcher;
}

// PREFIX/games/velmorandia: PREFIX/share/games/velmorandia holds the game's files.
std::string installedGameFiles() {
    return fs::path(installedLauncher()).parent_path().parent_path() / "share/games/velmorandia";
}

std::string sortedEntries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const auto& name : names) list += name + " ";
    return list;
}

// WM_CLASS and WM_NAME of the mapped windows whose class is the game's, as xprop prints them:
// what a desktop reads, once the window is there to be seen.
std::string gameWindowNames(const XServer& server) {
    const std::string x = "DISPLAY=" + server.display() + " ";
    std::istringstream ids(Process::output(x + "xdotool search --onlyvisible --class '^Velmorandia$'"));
    std::string names, id;
    while (ids >> id) names += Process::output(x + "xprop -id " + id + " WM_CLASS WM_NAME");
    return names;
}

// A player in scratch directories of their own: a fresh home and an unrelated working directory.
// When the tests run as root the player is nobody, who owns both; otherwise the user running them.
class Player {
public:
    Player() {
        fs::create_directory(home());
        fs::create_directory(elsewhere());
        std::ofstream(base_.path() + "/asound.conf") << "pcm.!default { type null }\n";
        const char* const asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        std::ofstream(base_.path() + "/play")
            << "#!/bin/sh\nexec " << (geteuid() == 0 ? asNobody : "") << "'" << installedLauncher() << "'\n";
        Process::run("chmod 755 '" + base_.path() + "' '" + base_.path() + "/play' && chmod 644 '" + base_.path() +
                     "/asound.conf'");
        if (geteuid() == 0) Process::run("chown nobody:nogroup '" + home() + "' '" + elsewhere() + "'");
    }
    // A case may have made the home read-only.
    ~Player() { std::system(("chmod -R u+w '" + base_.path() + "'").c_str()); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    std::string home() const { return base_.path() + "/home"; }
    std::string elsewhere() const { return base_.path() + "/elsewhere"; }
    std::string stateDirectory() const { return home() + "/.local/state"; }
    std::string gameDirectory() const { return stateDirectory() + "/velmorandia"; }

    // |homeVariable| is HOME as the launcher gets it; empty, it is unset. |changes| set more.
    std::unique_ptr<Process> launch(const XServer& server, const std::string& name, const std::string& homeVariable,
                                    const Process::Environment& changes = {}) const {
        Process::Environment environment = {
            {"DISPLAY", server.display()},
            {"HOME", homeVariable},
            {"XDG_STATE_HOME", ""},
            {"ALLEGRO", ""},
            {"ALSA_CONFIG_PATH", base_.path() + "/asound.conf"},
        };
        for (const auto& [variable, value] : changes) environment[variable] = value;
        return std::make_unique<Process>(base_.path() + "/play", elsewhere(), environment, output(name, "out"),
                                         output(name, "err"));
    }
    std::unique_ptr<Process> launch(const XServer& server, const std::string& name = "game") const {
        return launch(server, name, home());
    }
    std::string output(const std::string& name, const std::string& stream) const {
        return base_.path() + "/" + name + "." + stream;
    }

private:
    ScratchDirectory base_{"player"};
};

// A game launched on a display of its own.
struct Run {
    const XServer& server;
    Process& game;
    std::string errorPath;
};

// Waits until every run has shown what |mark| looks for at least once, each run's area alone
// grabbed, none of them ended meanwhile.
bool everyRunShows(const std::vector<Run>& runs, const ScreenMark& mark) {
    std::vector<bool> seen(runs.size());
    return waitFor(
               [&] {
                   for (size_t i = 0; i < runs.size(); i++)
                       if (!seen[i]) seen[i] = mark.shown(runs[i].server.screenshot(mark.area));
                   return std::find(seen.begin(), seen.end(), false) == seen.end() ||
                          std::any_of(runs.begin(), runs.end(), [](const Run& run) { return !run.game.running(); });
               },
               INTRO_TIMEOUT) &&
           std::find(seen.begin(), seen.end(), false) == seen.end();
}

std::string errors(const std::vector<Run>& runs) {
    std::string text;
    for (const Run& run : runs) text += "\n" + run.errorPath + ": " + readFile(run.errorPath);
    return text;
}

// Plays every run to its prompt through the caption, then ends each with Escape.
void playToThePromptAndQuit(const std::vector<Run>& runs) {
    const IntroPictures intro(installedGameFiles());
    ASSERT_TRUE(everyRunShows(runs, captionMark(intro))) << "an intro never showed its caption" << errors(runs);
    ASSERT_TRUE(everyRunShows(runs, promptMark(intro))) << "an intro never reached the prompt" << errors(runs);
    for (const Run& run : runs) {
        run.server.pressKey("Escape");
        const ExitStatus status = run.game.wait(10s);
        run.server.keyUp("Escape");
        EXPECT_TRUE(status.exited) << describe(status);
        EXPECT_EQ(0, status.code) << errors(runs);
    }
}

// What the launcher leaves in a player's home after a run: the working directory with links
// to the installed files and the player's own logs/ holding the log, and nothing else.
void expectThePlayersDirectory(const Player& player) {
    const std::string game = player.gameDirectory();
    EXPECT_EQ("velmorandia ", sortedEntries(player.stateDirectory())) << "a half-made directory is left";
    ASSERT_EQ("inicio.wav logs velmorandia.dat ", sortedEntries(game));
    for (const char* file : {"velmorandia.dat", "inicio.wav"}) {
        EXPECT_TRUE(fs::is_symlink(game + "/" + file)) << file;
        EXPECT_EQ(installedGameFiles() + "/" + file, fs::read_symlink(game + "/" + file)) << file;
    }
    EXPECT_FALSE(fs::is_symlink(game + "/logs"));
    struct stat home {
    }, log{};
    ASSERT_EQ(0, stat(player.home().c_str(), &home));
    ASSERT_EQ(0, stat((game + "/logs/velmorandia.log").c_str(), &log)) << "no log in " << game << "/logs";
    EXPECT_EQ(home.st_uid, log.st_uid) << "the log is not the player's";
    EXPECT_EQ("", sortedEntries(player.elsewhere())) << "the launch wrote into its working directory";
}

TEST(InstalledGame, PlaysForAPlayerWithAFreshHome) {
    XServer server;
    Player player;
    const auto game = player.launch(server);
    playToThePromptAndQuit({{server, *game, player.output("game", "err")}});
    expectThePlayersDirectory(player);
    EXPECT_EQ("", readFile(player.output("game", "out")));
    // As the XDG base directories prescribe for a state directory the launcher makes.
    const fs::perms mode = fs::status(player.stateDirectory()).permissions();
    EXPECT_EQ(fs::perms::owner_all, mode) << "~/.local/state has mode " << std::oct << static_cast<int>(mode);
}

// A relative XDG_STATE_HOME is ignored, as the XDG base directories prescribe: the directory
// is made in the home, not under the working directory. No display: the launch is all that counts.
TEST(InstalledGame, IgnoresARelativeStateHome) {
    XServer server;
    Player player;
    player.launch(server, "game", player.home(), {{"XDG_STATE_HOME", "state"}, {"DISPLAY", ""}})->wait(20s);
    EXPECT_EQ("", sortedEntries(player.elsewhere())) << "the directory was made under the working directory";
    ASSERT_TRUE(fs::is_directory(player.gameDirectory())) << readFile(player.output("game", "err"));
    EXPECT_EQ("inicio.wav logs velmorandia.dat ", sortedEntries(player.gameDirectory()));
}

// Ctrl-C while a first launch builds the player's directory under its temporary name: the copy
// goes with it. The launcher's ln makes the copy's first link, then waits to be interrupted.
TEST(InstalledGame, AnInterruptedFirstLaunchLeavesNoCopy) {
    XServer server;
    Player player;
    const ScratchDirectory tools("tools");
    std::ofstream(tools.path() + "/ln") << "#!/bin/sh\n/bin/ln \"$@\" || exit\nexec sleep 30\n";
    Process::run("chmod 755 '" + tools.path() + "' '" + tools.path() + "/ln'");
    const auto game =
        player.launch(server, "game", player.home(), {{"PATH", tools.path() + ":" + std::getenv("PATH")}});
    const auto copyLinking = [&] {
        std::error_code absent;
        for (const auto& copy : fs::directory_iterator(player.stateDirectory(), absent))
            if (!fs::is_empty(copy.path(), absent)) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(copyLinking, 20s)) << readFile(player.output("game", "err"));
    kill(-game->pid(), SIGINT);  // to the whole process group, as the terminal sends it
    const ExitStatus status = game->wait(20s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(1, status.code);
    EXPECT_EQ("", sortedEntries(player.stateDirectory())) << "the interrupted launch left its copy";
}

TEST(InstalledGame, NamesItsWindowForTheDesktopEntry) {
    XServer server;
    Player player;
    const auto game = player.launch(server);
    std::string names;
    EXPECT_TRUE(waitFor([&] { return !(names = gameWindowNames(server)).empty(); }, INTRO_TIMEOUT))
        << "no mapped window of class Velmorandia; stderr: " << readFile(player.output("game", "err"));
    // The entry's StartupWMClass is this class.
    EXPECT_NE(std::string::npos, names.find("WM_CLASS(STRING) = \"velmorandia\", \"Velmorandia\"\n")) << names;
    EXPECT_NE(std::string::npos, names.find("WM_NAME(STRING) = \"Velmorandia\"\n")) << names;
}

// On a desktop: the window manager manages the game's window in the full-screen state and
// gives it the focus, and Escape on the keyboard ends it.
TEST(InstalledGame, PlaysUnderAWindowManager) {
    XServer server;
    const WindowManager manager(server, {"openbox"});
    Player player;
    const auto game = player.launch(server);
    unsigned long window = 0;
    const auto focused = [&] {
        window = desktop_windows::game(server);
        return window != 0 && desktop_windows::active(server) == window && server.focusedWindow() == window;
    };
    waitFor([&] { return !game->running() || focused(); }, INTRO_TIMEOUT);
    EXPECT_TRUE(focused()) << "the game's window never had the focus: " << readFile(player.output("game", "err"));
    EXPECT_NE(std::string::npos,
              desktop_windows::properties(server, window, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"));
    playToThePromptAndQuit({{server, *game, player.output("game", "err")}});
    expectThePlayersDirectory(player);
}

// A directory made by an install elsewhere: its links are made again, its log stays. That
// install's files may be gone, or still there (a build installed under /usr/local): the game
// must not play on with the earlier data.
TEST(InstalledGame, RelinksThePlayersDirectoryOfAnEarlierInstall) {
    const ScratchDirectory earlier("earlier-install");
    for (const char* file : {"velmorandia.dat", "inicio.wav"})
        fs::copy_file(installedGameFiles() + "/" + file, earlier.path() + "/" + file);
    Process::run("chmod -R a+rX '" + earlier.path() + "'");
    for (const std::string& install : {std::string("/opt/gone"), earlier.path()}) {
        SCOPED_TRACE("links into " + install);
        XServer server;
        Player player;
        const std::string game = player.gameDirectory();
        fs::create_directories(game + "/logs");
        std::ofstream(game + "/logs/velmorandia.log") << "de una partida anterior\n";
        for (const char* file : {"velmorandia.dat", "inicio.wav"})
            fs::create_symlink(install + "/" + file, game + "/" + file);
        if (geteuid() == 0) Process::run("chown -R nobody:nogroup '" + player.home() + "'");

        const auto run = player.launch(server);
        playToThePromptAndQuit({{server, *run, player.output("game", "err")}});
        expectThePlayersDirectory(player);
        EXPECT_EQ("de una partida anterior\n", readFile(game + "/logs/velmorandia.log"));
    }
}

// The names of the packages in a Depends or Recommends field, alternatives included.
std::set<std::string> packageNames(const std::string& field) {
    std::set<std::string> names;
    const std::regex name("(^|[,|]) *([a-z0-9][a-z0-9+.-]+)");
    for (std::sregex_iterator at(field.begin(), field.end(), name), end; at != end; ++at) names.insert((*at)[2]);
    return names;
}

// The programs that |pid| runs now, by their files.
std::vector<std::string> programsRunBy(pid_t pid) {
    std::istringstream children(Process::output("ps -o pid= --ppid " + std::to_string(pid)));
    std::vector<std::string> programs;
    for (std::string child; children >> child;) programs.push_back(fs::read_symlink("/proc/" + child + "/exe"));
    return programs;
}

// A failed start shows its reason in the library's box: whatever the game runs to show it comes
// from a package that the game's package depends on or recommends, so that the player has it.
TEST(InstalledGame, AFailedStartShowsItsBoxWithAProgramOfAPackageItAsksFor) {
    XServer server;
    Player player;
    const ScratchDirectory configuration("configuration");
    std::ofstream(configuration.path() + "/allegro.cfg") << "[graphics]\ngfx_card = DGA2\n";
    Process::run("chmod -R a+rX '" + configuration.path() + "'");
    const auto game = player.launch(server, "game", player.home(), {{"ALLEGRO", configuration.path()}});
    std::string box;
    ASSERT_TRUE(waitFor([&] { return !(box = server.findWindows("Xmessage")).empty(); }, 30s))
        << "no message box; stderr: " << readFile(player.output("game", "err"));
    const std::vector<std::string> programs = programsRunBy(game->pid());
    EXPECT_FALSE(programs.empty()) << "the box's program is not the game's";

    const auto field = [](const char* name) {
        return Process::output("dpkg-deb -f '" VELMORANDIA_PACKAGE_DEB "' " + std::string(name));
    };
    const std::string fields = "Depends: " + field("Depends") + "Recommends: " + field("Recommends");
    const std::set<std::string> asked = packageNames(field("Depends") + "," + field("Recommends"));
    for (const std::string& program : programs) {
        const std::string owner = Process::output("dpkg -S '" + program + "' | cut -d: -f1 | tr -d '\n'");
        EXPECT_TRUE(!owner.empty() && asked.count(owner))
            << program << " comes from the package '" << owner << "', which the game's package neither depends on "
            << "nor recommends:\n"
            << fields;
    }

    server.clickButton(box.substr(0, box.find('\n')));
    const ExitStatus status = game->wait(20s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(255, status.code);
}

// Both make the player's directory at the same moment: neither may see it half made.
TEST(InstalledGame, TwoLaunchesAtOnceBothPlay) {
    XServer first, second;
    Player player;
    const auto one = player.launch(first, "one");
    const auto other = player.launch(second, "other");
    playToThePromptAndQuit(
        {{first, *one, player.output("one", "err")}, {second, *other, player.output("other", "err")}});
    expectThePlayersDirectory(player);
}

// Which package holds the installed datafile, as dpkg says.
std::string ownerOfTheDatafile() {
    return Process::output("dpkg-query --search '" + installedGameFiles() + "/velmorandia.dat' | cut -d: -f1");
}

// VELMORANDIA_UPGRADE, when set, is the command that upgrades the installed single package of
// old to the game and its data package: a player's directory made before still plays after.
TEST(Upgrade, KeepsThePlayersDirectoryWorking) {
    const char* const upgrade = std::getenv("VELMORANDIA_UPGRADE");
    if (upgrade == nullptr) GTEST_SKIP() << "no upgrade to make: VELMORANDIA_UPGRADE is unset";
    XServer server;
    Player player;
    const auto before = player.launch(server, "before");
    playToThePromptAndQuit({{server, *before, player.output("before", "err")}});
    const std::string log = player.gameDirectory() + "/logs/velmorandia.log";
    std::ofstream(log, std::ios::app) << "de la partida de antes\n";
    ASSERT_EQ("velmorandia\n", ownerOfTheDatafile());

    Process::run(upgrade);
    EXPECT_EQ("velmorandia-data\n", ownerOfTheDatafile());
    for (const char* file : {"velmorandia.dat", "inicio.wav"})
        EXPECT_TRUE(fs::exists(player.gameDirectory() + "/" + file)) << "the upgrade broke the link to " << file;
    const auto after = player.launch(server, "after");
    playToThePromptAndQuit({{server, *after, player.output("after", "err")}});
    expectThePlayersDirectory(player);
    EXPECT_EQ("de la partida de antes\n", readFile(log));
}

struct Refusal {
    const char* name;
    // Makes the home as the case wants it; returns HOME for the launcher, empty for unset.
    std::string (*prepare)(const Player&);
};

const Refusal REFUSALS[] = {
    {"ReadOnlyHome",
     [](const Player& player) {
         fs::permissions(player.home(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return player.home();
     }},
    // A home made read-only after a first start: the directory is complete, its logs/ not writable.
    {"ReadOnlyGameDirectory",
     [](const Player& player) {
         fs::create_directories(player.gameDirectory() + "/logs");
         for (const char* file : {"velmorandia.dat", "inicio.wav"})
             fs::create_symlink(installedGameFiles() + "/" + file, player.gameDirectory() + "/" + file);
         Process::run("chown -R --reference='" + player.home() + "' '" + player.home() + "' && chmod -R a-w '" +
                      player.home() + "'");
         return player.home();
     }},
    {"MissingHome", [](const Player& player) { return player.home() + "/gone"; }},
    {"UnsetHome", [](const Player&) { return std::string(); }},
};

// Names the case where ctest lists it.
std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
    return out << refusal.name;
}

class RefusedHome : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedHome, GivesOneLineAndNoDirectory) {
    XServer server;
    Player player;
    const std::string homeVariable = GetParam().prepare(player);
    const std::string before = Process::output("ls -laR '" + player.home() + "'");
    const auto game = player.launch(server, "game", homeVariable);
    const ExitStatus status = game->wait(20s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_NE(0, status.code);
    const std::string err = readFile(player.output("game", "err"));
    EXPECT_EQ(0u, err.find(REFUSAL_START)) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_EQ(before, Process::output("ls -laR '" + player.home() + "'")) << "the home was changed";
    EXPECT_EQ("", sortedEntries(player.elsewhere()));
    EXPECT_EQ("", readFile(player.output("game", "out"))) << "the game started";
}

INSTANTIATE_TEST_SUITE_P(Homes, RefusedHome, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& refusal) { return refusal.param.name; });

}  // namespace
