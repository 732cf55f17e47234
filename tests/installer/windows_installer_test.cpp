// The Windows packages as a player gets them. The installer under Wine on a
// fresh prefix: a silent install and what it puts where, the game started the
// way its Start-menu shortcut starts it, which plays to the prompt with no
// input at all and, under a window manager, takes the keyboard and comes back
// when started again, and a silent uninstall by the registered command that takes
// away exactly what was installed. The zip's contents, and the same bytes of
// both packages from a copy of the tree built elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "game_run.h"
#include "intro_phases.h"
#include "screen_wait.h"
#include "shell_link.h"
#include "terminal.h"
#include "watched_intro.h"
#include "window_manager.h"
#include "wine_desktop.h"
#include "wine_prefix.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmorandia";
const std::vector<std::string> GAME_FILES = {"velmorandia.exe", "velmorandia.dat", "inicio.wav"};
const std::string SETUP = "velmorandia-" VELMORANDIA_VERSION "-setup.exe";
const std::string ZIP = "velmorandia-" VELMORANDIA_VERSION "-windows.zip";

std::string dist(const std::string& name) {
    return VELMORANDIA_WINDOWS_DIST "/" + name;
}

// Both files there, with the same bytes: a missing file reads as empty.
testing::AssertionResult sameBytes(const std::string& made, const std::string& expected) {
    for (const std::string& path : {made, expected})
        if (!fs::exists(path)) return testing::AssertionFailure() << path << " is missing";
    if (readFile(made) != readFile(expected))
        return testing::AssertionFailure() << made << " differs from " << expected;
    return testing::AssertionSuccess();
}

// The names in a directory; a directory's own ends in '/'.
std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    return names;
}

// The time stamp that the packages were made with.
std::string sourceDateEpoch() {
    const char* given = std::getenv("SOURCE_DATE_EPOCH");
    if (given) return given;
    std::string epoch = Process::output("git -C '" VELMORANDIA_SOURCE_DIR "' log -1 --format=%ct");
    return epoch.substr(0, epoch.find('\n'));
}

// The game installed by its installer, run silently, into a fresh prefix.
class WindowsInstaller : public ::testing::Test {
protected:
    WindowsInstaller() {
        install();
        installDirectory = prefix.windowsVariable("LOCALAPPDATA") + "\\Programs\\Velmorandia";
        installed = prefix.unixPath(installDirectory);
        shortcut = prefix.unixPath(prefix.windowsVariable("APPDATA") +
                                   "\\Microsoft\\Windows\\Start Menu\\Programs\\Velmorandia.lnk");
    }

    void install() {
        prefix.run("wine '" + dist(SETUP) + "' /S");
        prefix.waitForProcesses();
    }

    // As the shell starts it: the shortcut's target in the shortcut's working directory, from a
    // directory of no concern to the game; its output in |name|.txt.
    std::unique_ptr<Process> startFromShortcut(const std::string& name) const {
        const ShellLink link = ShellLink::read(shortcut);
        std::ofstream(prefix.path("play"))
            << "#!/bin/sh\nexec wine start /wait /d '" << link.workingDirectory << "' '" << link.target << "'\n";
        Process::run("chmod +x '" + prefix.path("play") + "'");
        return std::make_unique<Process>(prefix.path("play"), prefix.path(""), prefix.environment(),
                                         prefix.path(name + ".txt"), prefix.path(name + "-errors.txt"));
    }

    // The values of the game's uninstall entry under |root|, by name; none when there is no entry.
    std::map<std::string, std::string> uninstallEntry(const std::string& root = "HKCU") const {
        std::map<std::string, std::string> values;
        std::istringstream lines(prefix.output("wine reg query '" + root + "\\" + UNINSTALL_KEY + "' || true"));
        const std::regex value("^    (\\S+)    REG_\\w+    (.*?)\\r?$");
        for (std::string line; std::getline(lines, line);) {
            std::smatch found;
            if (std::regex_match(line, found, value)) values[found[1]] = found[2];
        }
        return values;
    }

    // Everything of the game's anywhere in the prefix's drive.
    std::string leftOver() const {
        return Process::output("find '" + prefix.path("prefix/drive_c") + "' -iname '*velmorandia*'");
    }

    XServer server;
    WinePrefix prefix{server, "installer"};
    std::string installDirectory, installed, shortcut;
};

TEST_F(WindowsInstaller, SilentInstallPutsTheGameItsShortcutAndItsUninstallEntryForThePlayerAlone) {
    ASSERT_TRUE(fs::is_directory(installed)) << installDirectory << " was not made";
    const std::set<std::string> made = {"desinstalar.exe", "inicio.wav", "logs/", "velmorandia.dat", "velmorandia.exe"};
    EXPECT_EQ(made, entries(installed));
    EXPECT_TRUE(entries(installed + "/logs").empty());
    for (const std::string& file : GAME_FILES)
        EXPECT_TRUE(sameBytes(installed + "/" + file, VELMORANDIA_WINDOWS_RUN_DIR "/" + file))
            << file << " is not the built one";

    ASSERT_TRUE(fs::exists(shortcut)) << "no Start-menu shortcut " << shortcut;
    const ShellLink link = ShellLink::read(shortcut);
    const std::string game = installDirectory + "\\velmorandia.exe";
    EXPECT_EQ(game, link.target);
    EXPECT_EQ(installDirectory, link.workingDirectory) << "the game reads its files in its working directory";
    EXPECT_EQ(game, link.iconLocation);

    const std::string uninstaller = "\"" + installDirectory + "\\desinstalar.exe\"";
    const std::map<std::string, std::string> expected = {
        {"DisplayName", "Velmorandia"},   {"DisplayVersion", VELMORANDIA_VERSION},
        {"DisplayIcon", game + ",0"},     {"InstallLocation", installDirectory},
        {"UninstallString", uninstaller}, {"QuietUninstallString", uninstaller + " /S"},
    };
    auto entry = uninstallEntry();
    for (const auto& [name, value] : expected) EXPECT_EQ(value, entry[name]) << name;
    EXPECT_TRUE(uninstallEntry("HKLM").empty()) << "registered for every user";
}

TEST_F(WindowsInstaller, GameStartedFromItsShortcutShowsThePromptWithNoInputThenEndsOnEscapeWith0) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    std::unique_ptr<Process> game;
    const auto [promptShown, phases, promptScreen, status] = WatchedIntro::play(server, intro, [&]() -> Process& {
        game = startFromShortcut("stdout");
        return *game;
    });

    EXPECT_TRUE(phases.firstLogo) << "the first logo alone never showed";
    EXPECT_TRUE(phases.caption) << "\"Presenta...\" never showed after the logo";
    EXPECT_TRUE(promptShown && phases.prompt) << "\"- Pulsa Escape para Salir -\" never showed without input";
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code);
    EXPECT_TRUE(fs::exists(installed + "/logs/velmorandia.log")) << "the log is not in the game's folder";
}

// From the menu of a desktop with a window manager, while the player is in a terminal: the game
// takes the keyboard, and its shortcut started again brings it back from the terminal.
TEST_F(WindowsInstaller, GameStartedFromItsShortcutUnderOpenboxTakesTheKeyboardAndComesBackWhenStartedAgain) {
    const WindowManager openbox(server, {"openbox"});
    const Terminal terminal(server);
    const unsigned long xterm = wine_desktop::firstManaged(server);
    ASSERT_NE(0u, xterm) << "the xterm is not managed";
    ASSERT_TRUE(wine_desktop::becomesActive(server, xterm));

    const auto game = startFromShortcut("stdout");
    ASSERT_TRUE(waitFor([&] { return !game->running() || !wine_desktop::gameWindows(server).empty(); }, 60s))
        << "no managed window of the game";
    const unsigned long window = wine_desktop::gameWindows(server).front();
    EXPECT_TRUE(wine_desktop::becomesActive(server, window)) << "the game did not take the keyboard from the xterm";

    server.holdWith("alt", "Tab");
    ASSERT_TRUE(wine_desktop::becomesActive(server, xterm)) << "Alt+Tab did not reach the xterm";
    // The shell passes on no standard output: the second start's line is the desktop tests' to read.
    const ExitStatus again = startFromShortcut("again")->wait(30s);
    EXPECT_TRUE(again.exited && again.code == 0) << describe(again);
    EXPECT_TRUE(wine_desktop::becomesActive(server, window)) << "the game was not brought back";

    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    ASSERT_TRUE(waitToSee(server, {*game, prefix.path("stdout.txt"), prefix.path("stdout-errors.txt")},
                          promptMark(intro), INTRO_TIMEOUT));
    server.tapKey("Escape");
    const ExitStatus status = game->wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

TEST_F(WindowsInstaller, SilentUninstallByItsQuietStringTakesExactlyWhatWasInstalledAndTheLog) {
    struct Case {
        const char* name;
        std::vector<std::string> playersFiles;  // beside the game's, kept with their folders
    };
    const Case cases[] = {
        {"the game and its log alone", {}},
        {"with files of the player's own", {"captura.png", "logs/notas.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install();
        // What the game writes when it runs.
        std::ofstream(installed + "/logs/velmorandia.log") << "22-12-2026 8:00:00 VELMORANDIA: Aviso: prueba\r\n";
        for (const std::string& file : c.playersFiles) std::ofstream(installed + "/" + file) << "del jugador\n";

        const std::string quiet = uninstallEntry()["QuietUninstallString"];
        std::smatch command;
        ASSERT_TRUE(std::regex_match(quiet, command, std::regex("\"(.+)\" /S"))) << quiet;
        prefix.run("wine '" + command[1].str() + "' /S");
        prefix.waitForProcesses();

        EXPECT_FALSE(fs::exists(shortcut));
        EXPECT_TRUE(uninstallEntry().empty()) << "the uninstall entry is still there";
        if (c.playersFiles.empty()) {
            EXPECT_EQ("", leftOver());
            continue;
        }
        for (const std::string& file : c.playersFiles)
            EXPECT_TRUE(fs::exists(installed + "/" + file)) << file << " of the player's was deleted";
        EXPECT_EQ((std::set<std::string>{"captura.png", "logs/"}), entries(installed));
        EXPECT_EQ((std::set<std::string>{"notas.txt"}), entries(installed + "/logs"));
        fs::remove_all(installed);
    }
}

TEST(WindowsZip, HoldsOneFolderWithTheBuiltGameAndAnEmptyLogsAllStampedWithTheCommitsTime) {
    const std::string zip = dist(ZIP);
    EXPECT_EQ(
        "Velmorandia/\nVelmorandia/inicio.wav\nVelmorandia/logs/\nVelmorandia/velmorandia.dat\n"
        "Velmorandia/velmorandia.exe\n",
        Process::output("unzip -Z1 '" + zip + "'"));

    const ScratchDirectory unzipped("zip");
    const std::string& scratch = unzipped.path();
    Process::run("unzip -q '" + zip + "' -d '" + scratch + "'");
    for (const std::string& file : GAME_FILES)
        EXPECT_TRUE(sameBytes(scratch + "/Velmorandia/" + file, VELMORANDIA_WINDOWS_RUN_DIR "/" + file))
            << file << " is not the built one";
    EXPECT_TRUE(entries(scratch + "/Velmorandia/logs").empty());

    // A zip keeps local times to two seconds: the epoch's, or one second later.
    const std::string epoch = sourceDateEpoch();
    const std::string time = "TZ=UTC date -d @";
    const std::set<std::string> allowed = {
        Process::output(time + epoch + " +%Y%m%d.%H%M%S"),
        Process::output(time + std::to_string(std::stoll(epoch) + 1) + " +%Y%m%d.%H%M%S")};
    std::istringstream stamps(Process::output("TZ=UTC zipinfo -T -s '" + zip + "' | awk 'NF == 8 { print $7 }'"));
    int entriesSeen = 0;
    for (std::string stamp; std::getline(stamps, stamp); entriesSeen++)
        EXPECT_TRUE(allowed.count(stamp + "\n")) << stamp << " is not the commit's time " << epoch;
    EXPECT_EQ(5, entriesSeen);
}

TEST(WindowsPackages, ACopyOfTheTreeBuiltElsewhereGivesTheSameBytes) {
    // The tree as it stands, without its build trees, and a build tree at
    // another path with what the native build gives it.
    const ScratchDirectory rebuild("rebuild");
    const std::string& scratch = rebuild.path();
    const std::string source = scratch + "/fuente", build = scratch + "/obra";
    Process::run("mkdir -p '" + build + "/run' '" + build + "/assets' '" + build + "/windows'");
    Process::run("'" VELMORANDIA_SOURCE_DIR "/tests/package/copy-tree' '" VELMORANDIA_SOURCE_DIR "' '" + source + "'");
    Process::run("cd '" VELMORANDIA_BUILD_DIR "' && cp run/velmorandia.dat run/inicio.wav '" + build +
                 "/run/' && "
                 "cp assets/emblema.bmp '" +
                 build + "/assets/' && cp -a windows/source '" + build + "/windows/'");

    Process::run("SOURCE_DATE_EPOCH=" + sourceDateEpoch() + " '" + source + "/scripts/package-windows' '" + scratch +
                 "/dist' '" + build + "' >'" + scratch + "/package.log' 2>&1");
    for (const std::string& package : {SETUP, ZIP})
        EXPECT_TRUE(sameBytes(scratch + "/dist/" + package, dist(package))) << package << " differs";
}

}  // namespace
