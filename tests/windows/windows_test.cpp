// The Windows build: what kind of executable it is, and the real run under
// Wine on a private X server, from the intro to Escape, and the failure path
// when the graphics mode cannot be set.
#include <gtest/gtest.h>

#include <allegro.h>

#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "allegro_pictures.h"
#include "game_run.h"
#include "wine_run.h"

using namespace std::chrono_literals;

namespace {

const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;
const Rgb MASK{255, 0, 255};

// Far beyond the intro's length under a loaded Wine, the program hangs.
const auto INTRO_TIMEOUT = 180s;

// A picture the program draws at a place of the screen; pixels of the mask
// colour are not compared.
struct Mark {
    std::string name;
    Image picture;
    int x;
    int y;
};

bool shows(const Image& shot, const Mark& mark) {
    for (int y = 0; y < mark.picture.height(); y++)
        for (int x = 0; x < mark.picture.width(); x++) {
            const Rgb expected = mark.picture.at(x, y);
            if (expected != MASK && shot.at(mark.x + x, mark.y + y) != expected) return false;
        }
    return true;
}

Mark centredText(const std::string& name, const std::string& text, int top) {
    const Image picture = allegro_pictures::text(text);
    return {name, picture, SCREEN_WIDTH / 2 - picture.width() / 2, top};
}

// The parts of the title that the last frame of its fade draws opaque: those
// whose brightness, (r + g + b) / 2, is at least 256.
Image opaqueAtTheEndOfTheFade(const Image& title) {
    Image parts(title.width(), title.height());
    for (int y = 0; y < title.height(); y++)
        for (int x = 0; x < title.width(); x++) {
            const Rgb c = title.at(x, y);
            parts.set(x, y, (c.r + c.g + c.b) / 2 >= 256 ? c : MASK);
        }
    return parts;
}

// The pictures of the game's datafile, read by the library in this process.
class Datafile {
public:
    Datafile() {
        allegro_pictures::startWithoutDisplay();
        data_ = load_datafile(VELMORANDIA_WINDOWS_RUN_DIR "/velmorandia.dat");
        if (!data_) throw std::runtime_error("cannot load velmorandia.dat");
    }
    ~Datafile() { unload_datafile(data_); }
    Datafile(const Datafile&) = delete;
    Datafile& operator=(const Datafile&) = delete;

    Image picture(int object) const { return allegro_pictures::fromBitmap(bitmap(object)); }
    BITMAP* bitmap(int object) const { return static_cast<BITMAP*>(data_[object].dat); }

private:
    DATAFILE* data_;
};

std::string errorLine(const std::string& cause) {
    const std::string day = "([1-9]|[12][0-9]|3[01])", month = "([1-9]|1[0-2])", hour = "([0-9]|1[0-9]|2[0-3])",
                      sixty = "([0-9]|[1-5][0-9])";
    return day + "-" + month + "-[0-9]{4} " + hour + ":" + sixty + ":" + sixty +
           " VELMORANDIA: Error: Se ha producido un error en la aplicación - Excepción: " + cause + "\r\n";
}

TEST(WindowsExecutable, IsA32BitGuiProgramImportingOnlySystemDllsWithIconGroupA) {
    const std::string exe = VELMORANDIA_WINDOWS_RUN_DIR "/velmorandia.exe";
    const std::string headers = Process::output(std::string(OBJDUMP_PROGRAM) + " -p '" + exe + "'");
    EXPECT_NE(std::string::npos, headers.find("file format pei-i386")) << headers;
    EXPECT_NE(std::string::npos, headers.find("(PE32)")) << "not PE32";
    EXPECT_TRUE(std::regex_search(headers, std::regex("Subsystem\\s+00000002\\s+\\(Windows GUI\\)")))
        << "not a windowed program";

    // What Windows itself ships; no DLL of the compiler's runtime or of the game library.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
                                          "shell32.dll",  "ole32.dll",  "comdlg32.dll", "msvcrt.dll",
                                          "winmm.dll",    "ddraw.dll",  "dinput.dll", "dsound.dll"};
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
    const Datafile datafile;
    const Image title = datafile.picture(0);
    const int logoTop = SCREEN_HEIGHT / 2 - datafile.bitmap(1)->h / 2;
    const Image firstLogo = datafile.picture(4);
    // In the order of the intro; the last one stands at the prompt.
    const std::vector<Mark> marks = {
        {"the first logo", firstLogo, SCREEN_WIDTH / 2 - firstLogo.width() / 2, logoTop},
        centredText("the caption", "Presenta...", SCREEN_HEIGHT / 2),
        centredText("the prompt", "- Pulsa Escape para Salir -", SCREEN_HEIGHT - 10),
    };
    const Mark titleMark{"the title", opaqueAtTheEndOfTheFade(title), SCREEN_WIDTH / 2 - title.width() / 2,
                         SCREEN_HEIGHT / 2 - title.height() / 2};

    XServer server;
    WineRun game(server);
    size_t seen = 0;
    Image shot;
    waitFor(
        [&] {
            game.letWinePresent();
            shot = server.screenshot();
            if (shows(shot, marks[seen])) seen++;
            return seen == marks.size() || !game.process().running();
        },
        INTRO_TIMEOUT);
    if (seen < marks.size()) shot.savePpm("windows-intro-last-screen.ppm");
    ASSERT_EQ(marks.size(), seen) << "never saw " << marks[seen].name
                                  << " at its place; last screen in windows-intro-last-screen.ppm; "
                                  << (game.process().running() ? "still running" : describe(game.wait(0s)));
    EXPECT_TRUE(shows(shot, titleMark)) << "the title does not stand centred at the prompt";

    server.pressKey("Escape");
    const ExitStatus status = game.wait(60s);
    server.keyUp("Escape");
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code);
    EXPECT_EQ("", game.standardOutput());
    EXPECT_EQ("", readFile(game.gamePath("logs/velmorandia.log"))) << "the trace log went elsewhere";
}

TEST(WindowsUnderWine, RefusedGraphicsModeShowsTheMessageBoxThenOneErrorLine) {
    XServer server("800x600x24");  // has no 1024 x 768 mode to switch to
    WineRun game(server);

    std::vector<std::string> boxes;
    ASSERT_TRUE(waitFor([&] { return !(boxes = game.dialogs()).empty() || !game.process().running(); },
                        INTRO_TIMEOUT) &&
                !boxes.empty())
        << "no message box; " << (game.process().running() ? "still running" : describe(game.wait(0s)))
        << "; stdout: " << game.standardOutput();

    // While the box is up the run waits: nothing on standard output yet.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(game.process().running());
    EXPECT_EQ("", game.standardOutput());

    // Return presses the box's only button; pressed again should the box not have had the focus yet.
    waitFor(
        [&] {
            game.pointAt(boxes.front());
            server.holdKey("Return");
            return !game.process().running();
        },
        60s);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(255, status.code) << "-1 is 255 to the shell";
    const std::string out = game.standardOutput();
    EXPECT_TRUE(std::regex_match(out, std::regex(errorLine("Can not set video mode"))))
        << "standard output was: " << out;
}

}  // namespace
