// The real binary on a private X server when something that it needs is
// missing, damaged or refused, or when it is told to stop: a run that cannot
// go on ends with one error line and status -1, one that can goes on as
// usual, a signal ends it cleanly, and the log is never touched.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "allegro_pictures.h"
#include "datafile_bytes.h"
#include "game_run.h"

using namespace std::chrono_literals;

namespace {

const char* const EARLIER_LOG = "5-3-2024 9:7:3 VELMORANDIA: Información: de una partida anterior\n";
const std::string NO_DATAFILE = "No se puede cargar \"velmorandia.dat\": ";
const uint32_t BITMAP = datafileId('B', 'M', 'P', ' ');
// Packed data copying from the last 18 bytes of the window before they are written.
const std::string UNWRITTEN = "está dañado, sus datos comprimidos remiten a bytes que aún no se han escrito";
const auto INTRO_TIMEOUT = 60s;

std::string regexEscape(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// One time-stamped trace line with |text| after the stamp.
std::string traceLine(const std::string& text) {
    return R"(\d{1,2}-\d{1,2}-\d{4} \d{1,2}:\d{1,2}:\d{1,2} )" + regexEscape(text) + "\n";
}

std::string errorLine(const std::string& cause) {
    return traceLine("VELMORANDIA: Error: Se ha producido un error en la aplicación - Excepción: " + cause);
}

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

void expectErrorEnd(GameRun& game, const std::string& logBefore, const std::string& cause) {
    const ExitStatus status = game.wait(std::chrono::seconds(60));
    EXPECT_TRUE(status.exited) << describe(status) << "\nstandard error: " << game.standardError();
    EXPECT_EQ(255, status.code);
    EXPECT_TRUE(std::regex_match(game.standardOutput(), std::regex(errorLine(cause))))
        << "standard output was: " << game.standardOutput() << "\nexpected the cause: " << cause;
    EXPECT_EQ(logBefore, logState(game.directory()));
}

struct FailureCase {
    std::string name;
    Preparation prepare;
    std::string cause;
    Process::Environment environment = {};
    std::string allegroConfig = "";
    bool needsUnprivilegedUser = false;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

const std::vector<FailureCase>& failureCases() {
    static const std::vector<FailureCase> cases = {
        {"NoDisplay", nullptr, "No se puede iniciar la biblioteca Allegro", {{"DISPLAY", ""}}},
        {"NoKeyboard", nullptr, "No se puede instalar el teclado", {}, "[system]\nsystem = NONE\n"},

        {"DatafileMissing", [](const std::string& d) { Process::run("rm '" + d + "/velmorandia.dat'"); },
         NO_DATAFILE + "no existe"},
        {"DatafileIsADirectory",
         [](const std::string& d) { Process::run("rm '" + d + "/velmorandia.dat' && mkdir '" + d + "/velmorandia.dat'"); },
         NO_DATAFILE + "no es un archivo normal"},
        {"DatafileIsAFifo",
         [](const std::string& d) { Process::run("rm '" + d + "/velmorandia.dat' && mkfifo '" + d + "/velmorandia.dat'"); },
         NO_DATAFILE + "no es un archivo normal"},
        {"DatafileUnreadable", [](const std::string& d) { Process::run("chmod 000 '" + d + "/velmorandia.dat'"); },
         NO_DATAFILE + "no se puede leer", {}, "", true},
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
        {"NegativeObjectCount", damaged([](DatafileBytes& d) { d.setLong(d.count(), 0xffffffffu); }),
         NO_DATAFILE + "está dañado, dice tener -1 objetos"},
        {"NegativePropertySize", damaged([](DatafileBytes& d) { d.setLong(firstPropertySize(d), 0xfffffff0u); }),
         NO_DATAFILE + "está dañado, una propiedad del objeto 0 tiene un tamaño negativo"},
        {"SizeOfMostNegativeValue", damaged([](DatafileBytes& d) { d.setLong(d.objects().at(1).sizes + 4, 0x80000000u); }),
         NO_DATAFILE + "está dañado, el objeto 1 tiene un tamaño negativo"},
        {"SizeOfLargestValue", damaged([](DatafileBytes& d) {
             d.setLong(withPicture(d, 1, 150, 100).sizes + 4, 0x7fffffffu);
         }),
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

        {"PackedObjectReferringToAByteNotYetWritten", damaged([](DatafileBytes& d) { d.packObject(0, {{6, 4084, 12}}); }),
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
    expectErrorEnd(game, logBefore, c.cause);
}

INSTANTIATE_TEST_SUITE_P(Faults, Failure, ::testing::ValuesIn(failureCases()),
                         caseName<FailureCase>);

// Memory for a picture of 4096 x 4096 at 32 bits, and the part of it that
// stands between enough and too little. Much more than the address space that
// the run's own allocations make vary.
const int LARGE_SIDE = 4096;
const rlim_t LARGE_PICTURE = rlim_t{LARGE_SIDE} * LARGE_SIDE * 4;
const std::string NO_BITMAP_END =
    " de 4096 × 4096 píxeles para las imágenes de \"velmorandia.dat\": falta memoria";

rlim_t virtualMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    throw std::runtime_error("no VmSize for " + std::to_string(pid));
}

void limitVirtualMemory(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    if (prlimit(pid, RLIMIT_AS, nullptr, &limit) != 0) throw std::runtime_error("prlimit");
    limit.rlim_cur = bytes;
    if (prlimit(pid, RLIMIT_AS, &limit, nullptr) != 0) throw std::runtime_error("prlimit");
}

// The constructor has run once anything but black is on the screen: the first logo.
bool firstLogoShown(const XServer& server) {
    return server.screenshot().count(0, 0, 1024, 768, [](Rgb c) { return !isBlack(c); }) > 0;
}

Preparation largePicture(size_t object) {
    return damaged([object](DatafileBytes& d) { withPicture(d, object, LARGE_SIDE, LARGE_SIDE); });
}

const Process::Environment ONE_ARENA = {{"MALLOC_ARENA_MAX", "1"}};

// What a run with one malloc arena holds once its first logo shows, with the
// datafile that |prepare| leaves.
rlim_t memoryAtTheFirstLogo(const XServer& server, Preparation prepare) {
    std::string logBefore;
    GameRun measured(server, withEarlierLog(prepare, logBefore, ONE_ARENA));
    if (!waitFor([&] { return firstLogoShown(server); }, INTRO_TIMEOUT)) throw std::runtime_error("no first logo");
    return virtualMemory(measured.process().pid());
}

// A run with one malloc arena and the datafile that |prepare| leaves, its
// address space limited to |limit|: it ends with the error line for |cause|.
void expectOutOfMemory(const XServer& server, Preparation prepare, rlim_t limit, const std::string& cause) {
    std::string logBefore;
    GameRun::Options limited = withEarlierLog(prepare, logBefore, ONE_ARENA);
    limited.addressSpaceLimit = limit;
    GameRun game(server, limited);
    expectErrorEnd(game, logBefore, cause);
}

// Object 2 sizes the first canvas: the datafile takes its memory once and the
// canvas a second time. A first run measures what the process holds with
// both; the second one is allowed half a picture less from its start.
TEST(OutOfMemory, CanvasOfTheAssembledLogo) {
    XServer server;
    const rlim_t withCanvas = memoryAtTheFirstLogo(server, largePicture(2));
    expectOutOfMemory(server, largePicture(2), withCanvas - LARGE_PICTURE / 2,
                      "No se puede crear el lienzo" + NO_BITMAP_END);
}

// The title cannot be made while the datafile loads: the process may grow by
// half of it from what it holds at the first logo with the shipped datafile.
TEST(OutOfMemory, TitleWhileTheDatafileLoads) {
    XServer server;
    const rlim_t shipped = memoryAtTheFirstLogo(server, nullptr);
    expectOutOfMemory(server, largePicture(0), shipped + LARGE_PICTURE / 2,
                      NO_DATAFILE + "falta memoria para el objeto 0");
}

// The title, object 0, sizes the scratch bitmap and then the second canvas.
// Once the first logo shows, the process is allowed |room| more.
void titleOutOfMemory(rlim_t room, const std::string& cause) {
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(largePicture(0), logBefore));
    ASSERT_TRUE(waitFor([&] { return firstLogoShown(server); }, INTRO_TIMEOUT));
    const pid_t pid = game.process().pid();
    limitVirtualMemory(pid, virtualMemory(pid) + room);
    expectErrorEnd(game, logBefore, cause);
}

TEST(OutOfMemory, ScratchBitmapOfTheTitle) {
    titleOutOfMemory(LARGE_PICTURE / 2, "No se puede crear la imagen auxiliar" + NO_BITMAP_END);
}

TEST(OutOfMemory, CanvasOfTheTitle) {
    titleOutOfMemory(LARGE_PICTURE * 3 / 2, "No se puede crear el lienzo" + NO_BITMAP_END);
}

const char* const PROMPT = "- Pulsa Escape para Salir -";

bool promptShown(const XServer& server, const Image& prompt) {
    return server.screenshot().contains(prompt, 1024 / 2 - prompt.width() / 2, 768 - 10);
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

// The datafile repacked by the library's own tool; -n0 keeps the objects' order.
Preparation repackedBy(int packing) {
    return [packing](const std::string& d) {
        Process::run("cd '" + d + "' && dat -n0 -c" + std::to_string(packing) + " velmorandia.dat > /dev/null");
    };
}

const std::vector<GoingOnCase>& goingOnCases() {
    static const std::vector<GoingOnCase> cases = {
        {"SoundFileMissing", [](const std::string& d) { Process::run("rm '" + d + "/inicio.wav'"); }, NO_SOUND_FILE, true},
        {"SoundFileCut",
         [](const std::string& d) {
             std::vector<unsigned char> bytes = loadFile(d + "/inicio.wav");
             bytes.resize(bytes.size() / 2);
             saveFile(d + "/inicio.wav", bytes);
         },
         NO_SOUND_FILE, true},
        {"SoundFileNotAWave", [](const std::string& d) { std::ofstream(d + "/inicio.wav") << "RIFF....AVI "; },
         NO_SOUND_FILE, true},
        {"NoSoundDevice", [](const std::string& d) { std::ofstream(d + "/asound.conf", std::ios::trunc); }, "",
         true},
        {"TimerCannotStart", nullptr, "", false, {{"LD_PRELOAD", NO_TIMER_THREAD}}},
        {"DatafilePackedByObject", repackedBy(1), "", false},
        {"DatafilePackedWhole", repackedBy(2), "", false},
        {"NoLogDirectory", [](const std::string& d) { Process::run("rm -r '" + d + "/logs'"); }, "", false},
        {"LogIsADirectory", [](const std::string& d) { Process::run("rm '" + logPath(d) + "' && mkdir '" + logPath(d) + "'"); },
         "", false},
    };
    return cases;
}

class GoingOn : public ::testing::TestWithParam<GoingOnCase> {};

TEST_P(GoingOn, ThePresentationPlaysToThePromptAndEscapeEndsIt) {
    const GoingOnCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(c.prepare, logBefore, c.environment));
    const Image prompt = allegro_pictures::text(PROMPT);
    ASSERT_TRUE(waitFor([&] { return promptShown(server, prompt); }, INTRO_TIMEOUT))
        << "no prompt; standard output: " << game.standardOutput();

    server.pressKey("Escape");
    const ExitStatus status = game.wait(std::chrono::seconds(10));
    server.keyUp("Escape");
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code);
    if (c.output.empty()) {
        EXPECT_EQ("", game.standardOutput());
    } else {
        EXPECT_TRUE(std::regex_match(game.standardOutput(), std::regex(traceLine(c.output))))
            << "standard output was: " << game.standardOutput();
    }
    if (c.silent) {
        EXPECT_TRUE(silent(readFile(game.soundPath()))) << "a sound was played";
    }
    EXPECT_EQ(logBefore, logState(game.directory()));
}

INSTANTIATE_TEST_SUITE_P(Faults, GoingOn, ::testing::ValuesIn(goingOnCases()),
                         caseName<GoingOnCase>);

enum class Moment { FirstLogo, FadeIn, Prompt };

struct SignalCase {
    std::string name;
    int signal;
    Moment moment;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
    return out << c.name;
}

// Waits for |moment|: the first logo; the fade-in, once the caption that
// stands before it has begun to darken; the prompt.
bool reach(const XServer& server, Moment moment) {
    if (moment == Moment::FirstLogo) return waitFor([&] { return firstLogoShown(server); }, INTRO_TIMEOUT);
    if (moment == Moment::Prompt) {
        const Image prompt = allegro_pictures::text(PROMPT);
        return waitFor([&] { return promptShown(server, prompt); }, INTRO_TIMEOUT);
    }
    const Image caption = allegro_pictures::text("Presenta...");
    auto captionShown = [&] { return server.screenshot().contains(caption, 1024 / 2 - caption.width() / 2, 768 / 2); };
    return waitFor(captionShown, INTRO_TIMEOUT) && waitFor([&] { return !captionShown(); }, 10s);
}

class Interrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, EndsByTheSignalAfterTheLibraryHasShutDown) {
    const SignalCase& c = GetParam();
    XServer server;
    std::string logBefore;
    GameRun game(server, withEarlierLog(nullptr, logBefore));
    ASSERT_TRUE(reach(server, c.moment));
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

}  // namespace
