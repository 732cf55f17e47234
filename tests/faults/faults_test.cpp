// The real binary on a private X server when something that it needs is
// missing, damaged or refused, when it is started with standard descriptors
// closed, when it is told to stop, or when its display stops answering or goes
// away, or its window does: a run that cannot go on shows the library's
// message box where it has a display, then ends with one error line and
// status -1; one that can goes on as usual; a signal ends it cleanly; and the
// log is never touched.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "datafile_bytes.h"
#include "game_run.h"
#include "intro_phases.h"
#include "screen_wait.h"
#include "trace_line.h"
#include "velmorandia_dat.h"

using namespace std::chrono_literals;

namespace {

const char* const EARLIER_LOG = "5-3-2024 9:7:3 VELMORANDIA: Información: de una partida anterior\n";
const std::string NO_DATAFILE = "No se puede cargar \"velmorandia.dat\": ";
const uint32_t BITMAP = datafileId('B', 'M', 'P', ' ');
// Packed data copying from the last 18 bytes of the window before they are written.
const std::string UNWRITTEN = "está dañado, sus datos comprimidos remiten a bytes que aún no se han escrito";

std::string logPath(const std::string& directory) {
    return directory + "/logs/velmorandia.log";
}

void writeEarlierLog(const std::string& directory) {
    std::ofstream(logPath(directory), std::ios::binary) << EARLIER_LOG;
}

// What logs/ holds, to compare before and after a run.
std::string logState(const std::string& directory) {
    struct stat s;
    if (stat((directory + "/logs").c_str(), &s) != 0) return "no logs directory";
    if (stat(logPath(directory).c_str(), &s) != 0) return "no log";
    if (S_ISDIR(s.st_mode)) return "the log is a directory";
    return "log: " + readFile(logPath(directory));
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& testCase) {
    return testCase.param.name;
}

using Preparation = std::function<void(const std::string&)>;

// A run whose log holds a line of an earlier one; |logBefore| gets what logs/
// holds once |prepare| has damaged or removed what it will.
GameRun::Options withEarlierLog(Preparation prepare, std::string& logBefore, Process::Environment environment = {},
                                std::string allegroConfig = "") {
    return {allegroConfig,
            [prepare, &logBefore](const std::string& directory) {
                writeEarlierLog(directory);
                if (prepare) prepare(directory);
                logBefore = logState(directory);
            },
            environment, true};
}

// The shipped datafile, uncompressed, changed by |change| and put back.
Preparation damaged(std::function<void(DatafileBytes&)> change) {
    return [change](const std::string& directory) {
        DatafileBytes datafile = DatafileBytes::plain(directory + "/velmorandia.dat");
        change(datafile);
        datafile.save(directory + "/velmorandia.dat");
    };
}

// The shipped datafile with object |n| replaced by a plain picture of |width| x |height|.
DatafileBytes::Object withPicture(DatafileBytes& datafile, size_t n, int width, int height) {
    datafile.replaceObject(n, BITMAP, bitmapContents(width, height, 200, 40, 40));
    return datafile.objects()[n];
}

size_t firstPropertySize(const DatafileBytes& datafile) {
    for (const auto& object : datafile.objects())
        if (!object.propertySizes.empty()) return object.propertySizes.front();
    throw std::runtime_error("the shipped datafile has no property to damage");
}

// The stored file as it is, cut to |fraction| of its size.
Preparation storedCut(double fraction) {
    return [fraction](const std::string& directory) {
        const std::string path = directory + "/velmorandia.dat";
        std::vector<unsigned char> bytes = loadFile(path);
        bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
        saveFile(path, bytes);
    };
}

// What the library hands xmessage to show |text|: each character as one byte,
// '^' for those above 255, and an end of line; then the wrapper's end of line.
std::string boxArguments(const std::string& text) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        unsigned long code = length == 1 ? lead : lead & (0x7f >> length);
        for (size_t i = 1; i < length; i++) code = code << 6 | (static_cast<unsigned char>(text.at(at + i)) & 0x3f);
        shown += static_cast<char>(code > 255 ? '^' : code);
        at += length;
    }
    return "-buttons\nOK:101\n-default\nOK\n-center\n" + shown + "\n\n";
}

// Waits for the library's message box and sees that it shows |text| and that
// the error line waits for it; returns the box's window, empty when none came.
std::string messageBox(GameRun& game, const XServer& server, const std::string& text) {
    std::string box;
    waitFor([&] { return !(box = server.findWindows("Xmessage")).empty() || !game.process().running(); },
            INTRO_TIMEOUT);
    EXPECT_FALSE(box.empty()) << "no message box; standard output: " << game.standardOutput();
    EXPECT_EQ(boxArguments(text), game.messageBoxArguments());
    EXPECT_EQ("", game.standardOutput()) << "the error line came before the box was closed";
    return box.substr(0, box.find('\n'));
}

void closeMessageBox(GameRun& game, const XServer& server, const std::string& text) {
    const std::string box = messageBox(game, server, text);
    if (!box.empty()) server.clickButton(box);
}

enum class Box { Shown, None };

void expectErrorEnd(GameRun& game, const XServer& server, const std::string& logBefore, const std::string& cause,
                    Box box = Box::Shown) {
    if (box == Box::Shown) closeMessageBox(game, server, cause);
    const ExitStatus status = game.wait(std::chrono::seconds(60));
    EXPECT_TRUE(status.exited) << describe(status) << "\nstandard error: " << game.standardError();
    EXPECT_EQ(255, status.code);
    EXPECT_TRUE(std::regex_match(game.standardOutput(), std::regex(errorLinePattern(regexEscape(cause)))))
        << "standard output was: " << game.standardOutput() << "\nexpected the cause: " << cause;
    if (box == Box::None) {
        EXPECT_EQ("", game.messageBoxArguments()) << "a message box was shown";
    }
    EXPECT_EQ(logBefore, logState(game.directory()));
}

struct FailureCase {
    std::string name;
    Preparation prepare;
    std::string cause;
    Process::Environment environment = {};
    std::string allegroConfig = "";
    bool needsUnprivilegedUser = false;
    Box box = Box::Shown;  // none where the library has no display or no mode is set
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

const std::vector<FailureCase>& failureCases() {
    static const std::vector<FailureCase> cases = {
        {"NoDisplay", nullptr, "No se puede iniciar la biblioteca Allegro", {{"DISPLAY", ""}}, "", false, Box::None},
        {"NoKeyboard", nullptr, "No se puede instalar el teclado", {}, "[system]\nsystem = NONE\n", false, Box::None},

        {"DatafileMissing", [](const std::string& d) { Process::run("rm '" + d + "/velmorandia.dat'"); },
         NO_DATAFILE + "no existe"},
        {"DatafileIsADirectory",
         [](const std::string& d) {
             Process::run("rm '" + d + "/velmorandia.dat' && mkdir '" + d + "/velmorandia.dat'");
         },
         NO_DATAFILE + "no es un archivo normal"},
        {"DatafileIsAFifo",
         [](const std::string& d) {
             Process::run("rm '" + d + "/velmorandia.dat' && mkfifo '" + d + "/velmorandia.dat'");
         },
         NO_DATAFILE + "no es un archivo normal"},
        {"DatafileUnreadable",
         [](const std::string& d) { Process::run("chmod 000 '" + d + "/velmorandia.dat'"); },
         NO_DATAFILE + "no se puede leer",
         {},
         "",
         true},
        {"DatafileEmpty", [](const std::string& d) { saveFile(d + "/velmorandia.dat", {}); },
         NO_DATAFILE + "está vacío"},
        {"DatafileIsText", [](const std::string& d) { std::ofstream(d + "/velmorandia.dat") << "velmorandia\n"; },
         NO_DATAFILE + "no es un archivo de datos"},

        {"CutInTheFileMagic", damaged([](DatafileBytes& d) { d.truncate(2); }),
         NO_DATAFILE + "no es un archivo de datos"},
        {"CutInTheDatafileMagic", damaged([](DatafileBytes& d) { d.truncate(6); }), NO_DATAFILE + "está truncado"},
        {"CutInTheObjectCount", damaged([](DatafileBytes& d) { d.truncate(d.count() + 3); }),
         NO_DATAFILE + "está truncado"},
        {"CutInAProperty", damaged([](DatafileBytes& d) { d.truncate(firstPropertySize(d) + 6); }),
         NO_DATAFILE + "está truncado"},
        {"CutInAType", damaged([](DatafileBytes& d) { d.truncate(d.objects().at(1).type + 2); }),
         NO_DATAFILE + "está truncado"},
        {"CutInTheSizes", damaged([](DatafileBytes& d) { d.truncate(d.objects().at(2).sizes + 5); }),
         NO_DATAFILE + "está truncado"},
        {"CutInABitmapHeader", damaged([](DatafileBytes& d) { d.truncate(d.objects().at(3).data + 3); }),
         NO_DATAFILE + "está truncado"},
        {"CutInThePixels",
         damaged([](DatafileBytes& d) { d.truncate((d.objects().at(0).data + d.objects().at(0).end) / 2); }),
         NO_DATAFILE + "está truncado"},
        {"LastByteMissing", damaged([](DatafileBytes& d) { d.truncate(d.objects().back().end - 1); }),
         NO_DATAFILE + "está truncado"},
        {"StoredFileCutInHalf", storedCut(0.5), NO_DATAFILE + "está truncado"},

        {"DatafileMagicDamaged", damaged([](DatafileBytes& d) { d.setLong(4, datafileId('A', 'L', 'L', ',')); }),
         NO_DATAFILE + "no es un archivo de datos"},
        {"ObjectCountOfAllBits", damaged([](DatafileBytes& d) { d.setLong(d.count(), 0xffffffffu); }),
         NO_DATAFILE + "está dañado, dice tener 4294967295 objetos, un número imposible"},
        {"ObjectCountWithTheTopBit", damaged([](DatafileBytes& d) { d.setLong(d.count(), 0xa5a5a5a5u); }),
         NO_DATAFILE + "está dañado, dice tener 2779096485 objetos, un número imposible"},
        {"NegativePropertySize", damaged([](DatafileBytes& d) { d.setLong(firstPropertySize(d), 0xfffffff0u); }),
         NO_DATAFILE + "está dañado, una propiedad del objeto 0 tiene un tamaño negativo"},
        {"SizeOfMostNegativeValue",
         damaged([](DatafileBytes& d) { d.setLong(d.objects().at(1).sizes + 4, 0x80000000u); }),
         NO_DATAFILE + "está dañado, el objeto 1 tiene un tamaño negativo"},
        {"SizeOfLargestValue",
         damaged([](DatafileBytes& d) { d.setLong(withPicture(d, 1, 150, 100).sizes + 4, 0x7fffffffu); }),
         NO_DATAFILE + "está dañado, la imagen del objeto 1 no ocupa lo que piden sus 150 × 100 píxeles"},
        {"WidthOneMore", damaged([](DatafileBytes& d) { d.setShort(withPicture(d, 0, 150, 100).data + 2, 151); }),
         NO_DATAFILE + "está dañado, la imagen del objeto 0 no ocupa lo que piden sus 151 × 100 píxeles"},
        {"ColourDepthDamaged", damaged([](DatafileBytes& d) { d.setShort(d.objects().at(3).data, 7); }),
         NO_DATAFILE + "está dañado, la imagen del objeto 3 tiene una profundidad de color no válida (7)"},
        {"NoWidth", damaged([](DatafileBytes& d) { d.setShort(withPicture(d, 4, 200, 100).data + 2, 0); }),
         NO_DATAFILE + "está dañado, la imagen del objeto 4 mide 0 × 100 píxeles"},
        {"LargerThanTheLoaderCanSize", damaged([](DatafileBytes& d) {
             const auto object = withPicture(d, 2, 400, 100);
             d.setShort(object.data + 2, 0xffff);
             d.setShort(object.data + 4, 0xffff);
         }),
         NO_DATAFILE + "está dañado, la imagen del objeto 2 es demasiado grande (65535 × 65535 píxeles)"},
        // The loader's copy at 32 bits would take 2^31 bytes, one more than an int holds; the
        // file holds every 8-bit pixel, as a hole, so that nothing but the size refuses it.
        {"JustLargerThanTheLoaderCanSize",
         [](const std::string& d) {
             const std::string path = d + "/velmorandia.dat";
             const uint32_t pixels = uint32_t{16384} * 32768;
             DatafileBytes datafile = DatafileBytes::plain(path);
             datafile.keepObjects(5);
             datafile.replaceObject(4, BITMAP, {0, 8, 0x40, 0, 0x80, 0});
             datafile.setLong(datafile.objects()[4].sizes, 6 + pixels);
             datafile.setLong(datafile.objects()[4].sizes + 4, 6 + pixels);
             datafile.save(path);
             std::filesystem::resize_file(path, datafile.bytes().size() + pixels);
         },
         NO_DATAFILE + "está dañado, la imagen del objeto 4 es demasiado grande (16384 × 32768 píxeles)"},

        {"PackedObjectReferringToAByteNotYetWritten", damaged([](DatafileBytes& d) {
             d.packObject(0, {{6, 4084, 12}});
         }),
         NO_DATAFILE + UNWRITTEN},
        {"PackedFileReferringToAByteNotYetWritten",
         [](const std::string& d) {
             const std::string path = d + "/velmorandia.dat";
             saveFile(path, packedFile(DatafileBytes::plain(path).bytes(), {{12, 4092, 4}}));
         },
         NO_DATAFILE + UNWRITTEN},

        {"FourObjects", damaged([](DatafileBytes& d) { d.keepObjects(4); }),
         NO_DATAFILE + "tiene 4 objetos y hacen falta 5"},
        {"ObjectTwoIsData",
         damaged([](DatafileBytes& d) { d.setLong(d.objects().at(2).type, datafileId('D', 'A', 'T', 'A')); }),
         NO_DATAFILE + "el objeto 2 no es una imagen"},
        {"FontAfterThePictures", damaged([](DatafileBytes& d) {
             d.keepObjects(5);
             d.addObject(datafileId('F', 'O', 'N', 'T'), {0, 0, 0, 0});
         }),
         NO_DATAFILE + "el objeto 5 es de un tipo que no se admite (FONT)"},
    };
    return cases;
}

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, EndsWithOneErrorLineAndStatusMinusOne) {
    const FailureCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun::Options options = withEarlierLog(c.prepare, logBefore, c.environment, c.allegroConfig);
    options.unprivileged = c.needsUnprivilegedUser;
    GameRun game(server, options);
    expectErrorEnd(game, server, logBefore, c.cause, c.box);
}

INSTANTIATE_TEST_SUITE_P(Faults, Failure, ::testing::ValuesIn(failureCases()), caseName<FailureCase>);

// Memory for a picture of 4096 x 4096 at 32 bits, and the part of it that
// stands between enough and too little. Much more than the address space that
// the run's own allocations make vary.
const int LARGE_SIDE = 4096;
const rlim_t LARGE_PICTURE = rlim_t{LARGE_SIDE} * LARGE_SIDE * 4;
const std::string NO_BITMAP_END = " de 4096 × 4096 píxeles para las imágenes de \"velmorandia.dat\": falta memoria";

void limitVirtualMemory(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    if (prlimit(pid, RLIMIT_AS, nullptr, &limit) != 0) throw std::runtime_error("prlimit");
    limit.rlim_cur = bytes;
    if (prlimit(pid, RLIMIT_AS, &limit, nullptr) != 0) throw std::runtime_error("prlimit");
}

Preparation largePicture(size_t object) {
    return damaged([object](DatafileBytes& d) { withPicture(d, object, LARGE_SIDE, LARGE_SIDE); });
}

// What a run with one malloc arena holds once its first logo shows, with the
// datafile that |prepare| leaves.
rlim_t memoryAtTheFirstLogo(const XServer& server, Preparation prepare, Process::Environment environment = {}) {
    std::string logBefore;
    environment["MALLOC_ARENA_MAX"] = "1";
    GameRun measured(server, withEarlierLog(prepare, logBefore, environment));
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const ::testing::AssertionResult shown = waitToSee(server, measured, firstLogoMark(intro), INTRO_TIMEOUT);
    if (!shown) throw std::runtime_error(shown.message());
    return virtualMemory(measured.process().pid());
}

// A run with one malloc arena and the datafile that |prepare| leaves, its
// address space limited to |limit|: it ends with the error line for |cause|.
void expectOutOfMemory(const XServer& server, Preparation prepare, rlim_t limit, const std::string& cause,
                       Process::Environment environment = {}) {
    std::string logBefore;
    environment["MALLOC_ARENA_MAX"] = "1";
    GameRun::Options limited = withEarlierLog(prepare, logBefore, environment);
    limited.addressSpaceLimit = limit;
    GameRun game(server, limited);
    expectErrorEnd(game, server, logBefore, cause);
}

// The assembled logo sizes the first canvas: the datafile takes its memory once and the
// canvas a second time. A first run measures what the process holds with
// both; the second one is allowed half a picture less from its start.
void canvasOfTheAssembledLogoOutOfMemory(Process::Environment environment) {
    XServer server;
    const rlim_t withCanvas = memoryAtTheFirstLogo(server, largePicture(LOGO_BMP), environment);
    expectOutOfMemory(server, largePicture(LOGO_BMP), withCanvas - LARGE_PICTURE / 2,
                      "No se puede crear el lienzo" + NO_BITMAP_END, environment);
}

// The title cannot be made while the datafile loads: the process may grow by
// half of it from what it holds at the first logo with the shipped datafile.
TEST(OutOfMemory, TitleWhileTheDatafileLoads) {
    XServer server;
    const rlim_t shipped = memoryAtTheFirstLogo(server, nullptr);
    expectOutOfMemory(server, largePicture(TITULO_BMP), shipped + LARGE_PICTURE / 2,
                      NO_DATAFILE + "falta memoria para el objeto 0");
}

TEST(OutOfMemory, CanvasOfTheAssembledLogo) {
    canvasOfTheAssembledLogoOutOfMemory({});
}

// The allocator fills what is freed: the sizes in the line are read before
// the datafile, and the logo with it, is unloaded.
TEST(OutOfMemory, CanvasOfTheAssembledLogoWithFreedMemoryPoisoned) {
    canvasOfTheAssembledLogoOutOfMemory({{"MALLOC_PERTURB_", "165"}});
}

// The title sizes the scratch bitmap and then the second canvas.
// Once the first logo shows, the process is allowed |room| more. The failure
// leaves the timeline: the sound and the scratch bitmap, made by then or not,
// are destroyed on the way out as on a normal end.
void titleOutOfMemory(rlim_t room, const std::string& cause) {
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(largePicture(TITULO_BMP), logBefore,
                                        {{"LD_PRELOAD", LIBRARY_LEDGER}, {"LIBRARY_LEDGER", "ledger.txt"}}));
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    ASSERT_TRUE(waitToSee(server, game, firstLogoMark(intro), INTRO_TIMEOUT));
    const pid_t pid = game.process().pid();
    limitVirtualMemory(pid, virtualMemory(pid) + room);
    expectErrorEnd(game, server, logBefore, cause);
    EXPECT_TRUE(std::filesystem::exists(game.path("ledger.txt"))) << "the ledger was not written";
    EXPECT_EQ("", readFile(game.path("ledger.txt"))) << "left undestroyed at the end";
}

TEST(OutOfMemory, ScratchBitmapOfTheTitle) {
    titleOutOfMemory(LARGE_PICTURE / 2, "No se puede crear la imagen auxiliar" + NO_BITMAP_END);
}

TEST(OutOfMemory, CanvasOfTheTitle) {
    titleOutOfMemory(LARGE_PICTURE * 3 / 2, "No se puede crear el lienzo" + NO_BITMAP_END);
}

// The recording, 16 bits a sample, holds one value throughout, or nothing at all.
bool silent(const std::string& sound) {
    for (size_t at = 2; at + 2 <= sound.size(); at += 2)
        if (sound.compare(at, 2, sound, 0, 2) != 0) return false;
    return true;
}

struct GoingOnCase {
    std::string name;
    Preparation prepare;
    std::string output;  // the one trace line expected, empty for none
    bool silent;
    Process::Environment environment = {};
};

std::ostream& operator<<(std::ostream& out, const GoingOnCase& c) {
    return out << c.name;
}

const std::string NO_SOUND_FILE =
    "VELMORANDIA: Aviso: No se puede cargar \"inicio.wav\": la presentación sigue sin sonido";

const std::string NO_SOUND_DEVICE =
    "VELMORANDIA: Aviso: No se puede usar ningún dispositivo de sonido: la presentación sigue sin sonido";

// The datafile repacked by the library's own tool; -n0 keeps the objects' order.
Preparation repackedBy(int packing) {
    return [packing](const std::string& d) {
        Process::run("cd '" + d + "' && dat -n0 -c" + std::to_string(packing) + " velmorandia.dat > /dev/null");
    };
}

const std::vector<GoingOnCase>& goingOnCases() {
    static const std::vector<GoingOnCase> cases = {
        {"SoundFileMissing", [](const std::string& d) { Process::run("rm '" + d + "/inicio.wav'"); }, NO_SOUND_FILE,
         true},
        {"SoundFileCut",
         [](const std::string& d) {
             std::vector<unsigned char> bytes = loadFile(d + "/inicio.wav");
             bytes.resize(bytes.size() / 2);
             saveFile(d + "/inicio.wav", bytes);
         },
         NO_SOUND_FILE, true},
        {"SoundFileNotAWave", [](const std::string& d) { std::ofstream(d + "/inicio.wav") << "RIFF....AVI "; },
         NO_SOUND_FILE, true},
        // A configuration that names no device at all, and the system's own on a machine
        // without the card that it names and with no sound server to reach.
        {"NoSoundDevice", [](const std::string& d) { std::ofstream(d + "/asound.conf", std::ios::trunc); },
         NO_SOUND_DEVICE, true},
        {"NoSoundCard",
         nullptr,
         NO_SOUND_DEVICE,
         true,
         {{"ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf"},
          {"ALSA_CARD", "Ninguna"},
          {"XDG_RUNTIME_DIR", "/nonexistent"},
          {"PULSE_SERVER", "unix:/nonexistent"}}},
        {"TimerCannotStart", nullptr, "", false, {{"LD_PRELOAD", NO_TIMER_THREAD}}},
        {"DatafilePackedByObject", repackedBy(1), "", false},
        {"DatafilePackedWhole", repackedBy(2), "", false},
        {"NoLogDirectory", [](const std::string& d) { Process::run("rm -r '" + d + "/logs'"); }, "", false},
        {"LogIsADirectory",
         [](const std::string& d) { Process::run("rm '" + logPath(d) + "' && mkdir '" + logPath(d) + "'"); }, "",
         false},
    };
    return cases;
}

class GoingOn : public ::testing::TestWithParam<GoingOnCase> {};

TEST_P(GoingOn, ThePresentationPlaysToThePromptAndEscapeEndsIt) {
    const GoingOnCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(c.prepare, logBefore, c.environment));
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    ASSERT_TRUE(waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT));

    server.pressKey("Escape");
    const ExitStatus status = game.wait(std::chrono::seconds(10));
    server.keyUp("Escape");
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code);
    if (c.output.empty()) {
        EXPECT_EQ("", game.standardOutput());
    } else {
        EXPECT_TRUE(std::regex_match(game.standardOutput(), std::regex(traceLinePattern(regexEscape(c.output)))))
            << "standard output was: " << game.standardOutput();
    }
    if (c.silent) {
        EXPECT_TRUE(silent(readFile(game.soundPath()))) << "a sound was played";
    }
    // The program's warning is the player's one line about the sound: the sound library's own say nothing to a player.
    EXPECT_EQ(std::string::npos, game.standardError().find("ALSA lib")) << game.standardError();
    EXPECT_EQ(logBefore, logState(game.directory()));
}

INSTANTIATE_TEST_SUITE_P(Faults, GoingOn, ::testing::ValuesIn(goingOnCases()), caseName<GoingOnCase>);

enum class Moment { FirstLogo, FadeIn, Prompt };

struct SignalCase {
    std::string name;
    int signal;
    Moment moment;
    bool repeated = false;  // followed by more of the same, four a second
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
    return out << c.name;
}

// Waits for |moment|: the first logo; the fade-in, once the caption that
// stands before it has begun to darken; the prompt.
::testing::AssertionResult reach(const XServer& server, GameRun& game, Moment moment) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    if (moment == Moment::FirstLogo) return waitToSee(server, game, firstLogoMark(intro), INTRO_TIMEOUT);
    if (moment == Moment::Prompt) return waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT);
    const ScreenMark caption = captionMark(intro);
    ::testing::AssertionResult shown = waitToSee(server, game, caption, INTRO_TIMEOUT);
    return shown ? waitToSee(server, game, caption.gone(), 10s) : shown;
}

// The threads of |pid| that do not block |signal|, which the kernel may hand it to.
std::vector<std::string> threadsTaking(pid_t pid, int signal) {
    std::vector<std::string> taking;
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
        const std::string status = readFile(task.path() / "status");
        std::smatch blocked;
        if (std::regex_search(status, blocked, std::regex("\nSigBlk:\t([0-9a-f]+)\n")) &&
            !(std::stoull(blocked[1], nullptr, 16) >> (signal - 1) & 1))
            taking.push_back(task.path().filename());
    }
    return taking;
}

class Interrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, EndsByTheSignalAfterTheLibraryHasShutDown) {
    const SignalCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(nullptr, logBefore));
    ASSERT_TRUE(reach(server, game, c.moment));
    // Only the main thread's waits end at a signal.
    EXPECT_EQ(std::vector<std::string>{std::to_string(game.process().pid())},
              threadsTaking(game.process().pid(), c.signal))
        << "threads other than the main one take the signal";
    game.process().signal(c.signal);
    const ExitStatus status = game.wait(std::chrono::seconds(30));
    EXPECT_EQ(c.signal, status.signal) << describe(status) << "\nstandard error: " << game.standardError();
    EXPECT_FALSE(status.coreDumped);
    EXPECT_EQ(std::string::npos, game.standardError().find("Shutting down Allegro"))
        << "the library's own handler answered: " << game.standardError();
    EXPECT_EQ("", game.standardOutput());
    EXPECT_EQ(logBefore, logState(game.directory()));
}

INSTANTIATE_TEST_SUITE_P(Faults, Interrupted,
                         ::testing::Values(SignalCase{"TermDuringTheFirstLogo", SIGTERM, Moment::FirstLogo},
                                           SignalCase{"IntDuringTheFirstLogo", SIGINT, Moment::FirstLogo},
                                           SignalCase{"TermDuringTheFadeIn", SIGTERM, Moment::FadeIn},
                                           SignalCase{"IntDuringTheFadeIn", SIGINT, Moment::FadeIn},
                                           SignalCase{"TermAtThePrompt", SIGTERM, Moment::Prompt}),
                         caseName<SignalCase>);

// A signal that comes outside any wait, before the first logo's or once that
// one has ended: its handler returns to the call it came in, and the run goes
// on to the next wait and ends there, the library shut down first, rather than
// sleep on until the watchdog ends it without the shutdown or jump back into a
// wait that has already returned.
struct OutsideAWaitCase {
    std::string name;
    std::string call;  // the library call that SIGTERM comes in
};

std::ostream& operator<<(std::ostream& out, const OutsideAWaitCase& c) {
    return out << c.name;
}

class InterruptedOutsideAWait : public ::testing::TestWithParam<OutsideAWaitCase> {};

TEST_P(InterruptedOutsideAWait, EndsAtTheNextWaitAfterTheLibraryHasShutDown) {
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(nullptr, logBefore,
                                        {{"LD_PRELOAD", SIGNAL_OUTSIDE_A_WAIT},
                                         {"SIGNAL_IN", GetParam().call},
                                         {"SIGNAL_NOTES", "notes.txt"}}));
    const ExitStatus status = game.wait(std::chrono::seconds(30));
    EXPECT_EQ(SIGTERM, status.signal) << describe(status) << "\nstandard error: " << game.standardError();
    EXPECT_FALSE(status.coreDumped);
    EXPECT_EQ("handler returned\nallegro_exit\n", readFile(game.path("notes.txt")))
        << "no line for the handler: it jumped out of the call; none for allegro_exit: no shutdown";
    EXPECT_EQ("", game.standardOutput());
    EXPECT_EQ(logBefore, logState(game.directory()));
}

INSTANTIATE_TEST_SUITE_P(Faults, InterruptedOutsideAWait,
                         ::testing::Values(OutsideAWaitCase{"BeforeTheFirstWait", "set_color_depth"},
                                           OutsideAWaitCase{"AfterTheFirstWait", "blit"}),
                         caseName<OutsideAWaitCase>);

// A display that stopped answering blocks the program in the library's calls,
// its shutdown included; the signal still ends it, a second after it came
// however many more follow it. The bound is the watchdog's second with room
// for a loaded machine, and short of two.
const auto BLOCKED_SIGNAL_BOUND = 1800ms;

class InterruptedOnAStoppedDisplay : public ::testing::TestWithParam<SignalCase> {};

TEST_P(InterruptedOnAStoppedDisplay, EndsByTheSignalWithinAboutASecond) {
    const SignalCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(nullptr, logBefore));
    ASSERT_TRUE(reach(server, game, c.moment));
    server.pause();
    game.process().signal(c.signal);
    const auto deadline = std::chrono::steady_clock::now() + BLOCKED_SIGNAL_BOUND;
    while (c.repeated && std::chrono::steady_clock::now() < deadline && game.process().running()) {
        std::this_thread::sleep_for(250ms);
        if (game.process().running()) game.process().signal(c.signal);
    }
    const ExitStatus status = game.process().wait(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    server.resume();
    EXPECT_EQ(c.signal, status.signal) << describe(status) << "\nstandard error: " << game.standardError();
    EXPECT_FALSE(status.coreDumped);
    EXPECT_EQ("", game.standardOutput());
    EXPECT_EQ(logBefore, logState(game.directory()));
}

INSTANTIATE_TEST_SUITE_P(Faults, InterruptedOnAStoppedDisplay,
                         ::testing::Values(SignalCase{"TermDuringTheFirstLogo", SIGTERM, Moment::FirstLogo},
                                           SignalCase{"TermDuringTheFadeIn", SIGTERM, Moment::FadeIn},
                                           SignalCase{"IntDuringTheFadeIn", SIGINT, Moment::FadeIn},
                                           SignalCase{"TermAtThePrompt", SIGTERM, Moment::Prompt},
                                           SignalCase{"TermOverAndOverDuringTheFirstLogo", SIGTERM, Moment::FirstLogo,
                                                      true}),
                         caseName<SignalCase>);

const std::string DISPLAY_LOST = "Se ha perdido la conexión con la pantalla";
const auto DISPLAY_LOSS_BOUND = 2s;

// The server gone, or only the game's window, destroyed by another client (a window manager's
// clean-up, a remote session's, xdotool windowclose).
enum class Loss { Server, Window };

struct DisplayLossCase {
    std::string name;
    Moment moment;
    bool terminated;  // SIGTERM at the same moment, as at the end of a session
    Loss loss = Loss::Server;
};

std::ostream& operator<<(std::ostream& out, const DisplayLossCase& c) {
    return out << c.name;
}

const std::vector<DisplayLossCase> DISPLAY_LOSS_CASES = {
    {"DuringTheFirstLogo", Moment::FirstLogo, false},
    {"DuringTheFadeIn", Moment::FadeIn, false},
    {"AtThePrompt", Moment::Prompt, false},
    {"WindowDestroyedDuringTheFadeIn", Moment::FadeIn, false, Loss::Window},
    {"WindowDestroyedAtThePrompt", Moment::Prompt, false, Loss::Window},
};

// One game on a server of its own, its log holding an earlier run's line.
struct LossRun {
    XServer server;
    std::string logBefore;
    GameRun game{server, withEarlierLog(nullptr, logBefore)};
};

// Loses the display or the window, with SIGTERM at the same moment where |c| says so.
void lose(LossRun& run, const DisplayLossCase& c) {
    if (c.terminated) run.game.process().signal(SIGTERM);
    if (c.loss == Loss::Window) {
        const std::string window = run.server.findWindows("Velmorandia");
        ASSERT_FALSE(window.empty());
        run.server.destroyWindow(window);
    } else {
        run.server.kill();
    }
}

// Ended by the error line and -1, or, told to stop as well, by the signal.
void expectEndedByTheLoss(LossRun& run, const DisplayLossCase& c, const ExitStatus& status) {
    GameRun& game = run.game;
    EXPECT_FALSE(status.coreDumped) << describe(status);
    EXPECT_EQ(std::string::npos, game.standardError().find("Shutting down Allegro"))
        << "the library's shutdown ran from its signal handler: " << game.standardError();
    if (c.terminated && status.signal == SIGTERM) {
        EXPECT_EQ("", game.standardOutput());
    } else {
        EXPECT_TRUE(status.exited) << describe(status) << "\nstandard error: " << game.standardError();
        EXPECT_EQ(255, status.code);
        EXPECT_TRUE(std::regex_match(game.standardOutput(), std::regex(errorLinePattern(regexEscape(DISPLAY_LOST)))))
            << "standard output was: " << game.standardOutput();
    }
    EXPECT_EQ(run.logBefore, logState(game.directory()));
}

class DisplayLost : public ::testing::TestWithParam<DisplayLossCase> {};

TEST_P(DisplayLost, EndsWithinTwoSecondsWithTheLogKept) {
    const DisplayLossCase& c = GetParam();
    LossRun run;
    ASSERT_TRUE(reach(run.server, run.game, c.moment));
    lose(run, c);
    expectEndedByTheLoss(run, c, run.game.process().wait(DISPLAY_LOSS_BOUND));
}

INSTANTIATE_TEST_SUITE_P(Faults, DisplayLost, ::testing::ValuesIn(DISPLAY_LOSS_CASES), caseName<DisplayLossCase>);

// Losing the display together with SIGTERM at the prompt once hung the program in two runs
// of six: eight games, each on its own display, are tried at once, often enough to show.
const int LOSS_RACE_RUNS = 8;

TEST(DisplayLostWithTerm, EveryGameAtItsPromptEndsWithinTwoSecondsWithTheLogKept) {
    const DisplayLossCase c{"WithTermAtThePrompt", Moment::Prompt, true};
    std::vector<std::unique_ptr<LossRun>> runs;
    for (int i = 0; i < LOSS_RACE_RUNS; i++) runs.push_back(std::make_unique<LossRun>());
    for (auto& run : runs) ASSERT_TRUE(reach(run->server, run->game, c.moment));
    std::vector<std::chrono::steady_clock::time_point> deadlines;
    for (auto& run : runs) {
        lose(*run, c);
        deadlines.push_back(std::chrono::steady_clock::now() + DISPLAY_LOSS_BOUND);
    }
    // Every game watched at once, so that one that ends late is never judged after it has ended.
    std::vector<std::optional<ExitStatus>> statuses(runs.size());
    while (std::any_of(statuses.begin(), statuses.end(), [](const auto& s) { return !s; })) {
        for (size_t i = 0; i < runs.size(); i++)
            if (!statuses[i] &&
                (!runs[i]->game.process().running() || std::chrono::steady_clock::now() >= deadlines[i]))
                statuses[i] = runs[i]->game.process().wait(0ms);
        std::this_thread::sleep_for(10ms);
    }
    for (size_t i = 0; i < runs.size(); i++) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        expectEndedByTheLoss(*runs[i], c, *statuses[i]);
    }
}

// Standard descriptors that a launcher left closed: the program's first file
// or connection would take their numbers.
struct ClosedDescriptorsCase {
    std::string name;
    std::string redirections;  // of the shell that starts the game
    std::string missingFile;
};

std::ostream& operator<<(std::ostream& out, const ClosedDescriptorsCase& c) {
    return out << c.name;
}

// The game, moved aside, started by a shell that closes descriptors first.
Preparation startedWith(const ClosedDescriptorsCase& c) {
    return [c](const std::string& d) {
        Process::run("cd '" + d + "' && mv velmorandia juego && rm " + c.missingFile);
        std::ofstream(d + "/velmorandia") << "#!/bin/sh\nexec ./juego " << c.redirections << "\n";
        Process::run("chmod +x '" + d + "/velmorandia'");
    };
}

// Descriptors 0 to 2 of the running game lead where they led at its start,
// or to /dev/null: to nothing that the game opened itself.
void expectStandardDescriptorsKept(GameRun& game) {
    for (int descriptor = 0; descriptor <= 2; descriptor++) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(
            "/proc/" + std::to_string(game.process().pid()) + "/fd/" + std::to_string(descriptor), unreadable);
        EXPECT_TRUE(target == "/dev/null" || target == game.path("stdout.txt") || target == game.path("stderr.txt"))
            << "descriptor " << descriptor << " leads to " << (unreadable ? unreadable.message() : target);
    }
}

// Nothing the X library says about a broken protocol stream.
void expectNoXComplaint(const GameRun& game) {
    EXPECT_EQ(std::string::npos, game.standardError().find("X Error")) << game.standardError();
    EXPECT_EQ(std::string::npos, game.standardError().find("XIO")) << game.standardError();
}

class ClosedDescriptors : public ::testing::TestWithParam<ClosedDescriptorsCase> {};

TEST_P(ClosedDescriptors, TheRunGoesAsWithThemOpen) {
    const ClosedDescriptorsCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(startedWith(c), logBefore));
    if (c.missingFile == "inicio.wav") {
        const IntroPictures intro(VELMORANDIA_RUN_DIR);
        ASSERT_TRUE(waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT));
        expectStandardDescriptorsKept(game);
        server.pressKey("Escape");
        const ExitStatus status = game.wait(std::chrono::seconds(10));
        server.keyUp("Escape");
        EXPECT_TRUE(status.exited) << describe(status);
        EXPECT_EQ(0, status.code);
    } else {
        const std::string box = messageBox(game, server, NO_DATAFILE + "no existe");
        ASSERT_FALSE(box.empty());
        expectStandardDescriptorsKept(game);
        server.clickButton(box);
        const ExitStatus status = game.wait(std::chrono::seconds(20));
        EXPECT_TRUE(status.exited) << describe(status);
        EXPECT_EQ(255, status.code);
    }
    expectNoXComplaint(game);
    EXPECT_EQ(logBefore, logState(game.directory()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ClosedDescriptors,
    ::testing::Values(ClosedDescriptorsCase{"StdoutClosedSoundMissing", ">&-", "inicio.wav"},
                      ClosedDescriptorsCase{"StdoutClosedDatafileMissing", ">&-", "velmorandia.dat"},
                      ClosedDescriptorsCase{"StdinClosedSoundMissing", "<&-", "inicio.wav"},
                      ClosedDescriptorsCase{"StdinClosedDatafileMissing", "<&-", "velmorandia.dat"},
                      ClosedDescriptorsCase{"StderrClosedSoundMissing", "2>&-", "inicio.wav"},
                      ClosedDescriptorsCase{"StderrClosedDatafileMissing", "2>&-", "velmorandia.dat"},
                      ClosedDescriptorsCase{"AllClosedSoundMissing", "<&- >&- 2>&-", "inicio.wav"},
                      ClosedDescriptorsCase{"AllClosedDatafileMissing", "<&- >&- 2>&-", "velmorandia.dat"}),
    caseName<ClosedDescriptorsCase>);

}  // namespace
