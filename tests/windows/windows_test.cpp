// The Windows build: what kind of executable it is, and the real run under
// Wine on a private X server, from the intro to Escape, and the failure paths
// when the graphics mode cannot be set and when the datafile is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "game_run.h"
#include "intro_phases.h"
#include "trace_line.h"
#include "watched_intro.h"
#include "wine_run.h"

using namespace std::chrono_literals;

namespace {

// |text| of ASCII characters as Wine's traces quote it.
std::string traced(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(["\\])"), R"(\$&)");
}

TEST(WindowsExecutable, IsA32BitGuiProgramImportingOnlySystemDllsWithIconGroupA) {
    const std::string exe = VELMORANDIA_WINDOWS_RUN_DIR "/velmorandia.exe";
    const std::string headers = Process::output(std::string(OBJDUMP_PROGRAM) + " -p '" + exe + "'");
    EXPECT_NE(std::string::npos, headers.find("file format pei-i386")) << headers;
    EXPECT_NE(std::string::npos, headers.find("(PE32)")) << "not PE32";
    EXPECT_TRUE(std::regex_search(headers, std::regex("Subsystem\\s+00000002\\s+\\(Windows GUI\\)")))
        << "not a windowed program";

    // What Windows itself ships; no DLL of the compiler's runtime or of the game library.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll",    "advapi32.dll",
                                          "shell32.dll",  "ole32.dll",  "comdlg32.dll", "msvcrt.dll",
                                          "winmm.dll",    "ddraw.dll",  "dinput.dll",   "dsound.dll"};
    std::istringstream lines(headers);
    int imported = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch dll;
        if (!std::regex_search(line, dll, std::regex("DLL Name: (\\S+)"))) continue;
        std::string name = dll[1];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(system.count(name)) << "imports " << dll[1];
        imported++;
    }
    EXPECT_GT(imported, 0) << headers;

    const std::string resources = Process::output(std::string(WRESTOOL_PROGRAM) + " --list '" + exe + "'");
    EXPECT_NE(std::string::npos, resources.find("--type=14 --name='A'")) << "no icon group A:\n" << resources;
    EXPECT_NE(std::string::npos, resources.find("--type=3 ")) << "no icon image:\n" << resources;
}

TEST(WindowsUnderWine, PlaysTheWholeIntroThenEndsOnEscapeHeldWithStatus0) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server;
    WineRun game(server);
    const auto [promptShown, phases, promptScreen, status] = WatchedIntro::play(server, intro, [&]() -> Process& {
        game.start();
        return game.process();
    });

    EXPECT_TRUE(phases.firstLogo) << "never showed the first logo alone at its place";
    EXPECT_TRUE(phases.assembled) << "never showed the assembled logo after the first one";
    EXPECT_TRUE(phases.caption) << "never showed \"Presenta...\" after the logo";
    ASSERT_TRUE(promptShown && phases.prompt)
        << "never showed \"- Pulsa Escape para Salir -\" after the intro, white on black, centred on x = 512 "
           "with its top at y = 758";
    const auto [opaque, wrong] = fullColourTitle(promptScreen, intro);
    ASSERT_GT(opaque, 0) << "the title has no pixel bright enough to end in full colour";
    EXPECT_EQ(0, wrong) << "of " << opaque
                        << " title pixels that end in full colour, not where the centred title has them";

    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code);
    EXPECT_EQ("", game.standardOutput());
    const std::string log = game.gamePath("logs/velmorandia.log");
    EXPECT_TRUE(std::filesystem::exists(log)) << "the trace log was not opened in the working directory's logs/";
    EXPECT_EQ("", readFile(log)) << "trace lines went to the log instead of standard output";
}

// The library's message box shows |cause| (as Wine traces it) and holds the
// run; once it is closed, one error line and status -1.
void expectMessageBoxThenErrorLine(WineRun& game, const XServer& server, const std::string& cause) {
    std::vector<std::string> boxes;
    ASSERT_TRUE(
        waitFor([&] { return !(boxes = game.dialogs()).empty() || !game.process().running(); }, INTRO_TIMEOUT) &&
        !boxes.empty())
        << "no message box; " << (game.process().running() ? "still running" : describe(game.wait(0s)))
        << "; stdout: " << game.standardOutput();

    EXPECT_NE(std::string::npos, game.standardError().find("MSGBOX_OnInit L\"" + traced(cause) + "\""))
        << "the box did not show: " << cause;

    // While the box is up the run waits: nothing on standard output yet.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(game.process().running());
    EXPECT_EQ("", game.standardOutput());

    // Return presses the box's only button; pressed again should the box not have had the focus yet.
    waitFor(
        [&] {
            if (!game.process().running()) return true;
            game.pointAt(boxes.front());
            server.holdKey("Return");
            return false;
        },
        60s);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(255, status.code) << "-1 is 255 to the shell";
    const std::string out = game.standardOutput();
    EXPECT_TRUE(std::regex_match(out, std::regex(errorLinePattern(regexEscape(cause), "\r\n"))))
        << "standard output was: " << out;
}

// The game's own full-screen driver fits any screen: the library's DirectDraw one,
// named by the configuration as a player may name it, switches modes, and finds no
// 1024 x 768 mode on this screen.
TEST(WindowsUnderWine, RefusedGraphicsModeShowsTheMessageBoxThenOneErrorLine) {
    XServer server(800, 600);
    WineRun game(server);
    game.configure("[graphics]\ngfx_card = DXAC\n");
    game.start();
    expectMessageBoxThenErrorLine(game, server, "Can not set video mode");
}

// Started from a desktop, where no one reads standard output.
TEST(WindowsUnderWine, MissingDatafileShowsTheMessageBoxThenOneErrorLine) {
    XServer server;
    WineRun game(server);
    std::filesystem::remove(game.gamePath("velmorandia.dat"));
    game.start();
    expectMessageBoxThenErrorLine(game, server, "No se puede cargar \"velmorandia.dat\": no existe");
}

}  // namespace
