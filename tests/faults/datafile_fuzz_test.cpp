// Corrupted copies of the shipped datafile, made from a fixed seed, and the
// fuzz target's seed corpus, each one checked and loaded by the program's own
// code in a child process: whatever the check lets through loads whole,
// nothing crashes, and each input whose outcome is known ends in it: a cut
// copy of a datafile that loads is refused as cut, a corpus input as its
// table says.
#include <gtest/gtest.h>

#include <allegro.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ArchivoDatos.h"
#include "allegro_pictures.h"
#include "allocation_counter.h"
#include "datafile_bytes.h"
#include "game_run.h"

namespace {

const std::string SHIPPED = VELMORANDIA_RUN_DIR "/velmorandia.dat";
const int PICTURES = 5;
// Far beyond what one check and load takes: a child that hangs ends by SIGALRM, its variant named.
const unsigned int CHILD_SECONDS = 30;

// A child of the test: it ends with the test, and on its own should it hang.
pid_t forkBounded() {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        endWithParent(parent, SIGKILL);
        alarm(CHILD_SECONDS);
    }
    return pid;
}

// How a child ended: refused by the check, loaded with five pictures, or anything else.
enum Outcome { REFUSED = 10, LOADED = 11, LOADED_WITHOUT_PICTURES = 12 };

// The library's unpacker leaves the last 18 bytes of its window as the heap
// left them: a reference to one before it is written reads something else in
// each pass over the file.
const std::string UNWRITTEN = "está dañado, sus datos comprimidos remiten a bytes que aún no se han escrito";

// A copy of one form of a datafile, cut to |size| bytes, with some bytes changed;
// with the cause it must be refused for where that is known, "" where it must load.
struct Variant {
    std::string what;
    const std::vector<unsigned char>* form;
    size_t size;
    std::vector<std::pair<size_t, unsigned char>> changes;
    std::optional<std::string> expected = std::nullopt;

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> copy(form->begin(), form->begin() + static_cast<long>(size));
        for (const auto& [at, value] : changes) copy.at(at) = value;
        return copy;
    }
};

// A refusal's message goes to |refusalPath|.
[[noreturn]] void checkAndLoad(const std::string& path, const std::string& refusalPath) {
    try {
        DATAFILE* datos = ArchivoDatos(path.c_str()).cargar(PICTURES);
        for (int i = 0; i < PICTURES; i++)
            if (datos[i].type != DAT_BITMAP || !datos[i].dat) _exit(LOADED_WITHOUT_PICTURES);
        unload_datafile(datos);
        _exit(LOADED);
    } catch (Excepcion& e) {
        std::ofstream(refusalPath) << e.toString();
        _exit(REFUSED);
    }
}

std::string describeStatus(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) == LOADED_WITHOUT_PICTURES) return "loaded without its five pictures";
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

// How a variant's child ended, and the cause it was refused for.
struct Ending {
    int status;
    std::string cause;
};

// Runs every variant in a child of its own, a few at a time; returns how each ended.
std::vector<Ending> runAll(const std::vector<Variant>& variants) {
    allegro_pictures::startWithoutDisplay();
    const ScratchDirectory scratch("fuzz");
    const std::string& directory = scratch.path();
    const size_t parallel = std::max(2L, sysconf(_SC_NPROCESSORS_ONLN));
    std::vector<Ending> endings(variants.size());
    std::map<pid_t, size_t> running;
    auto path = [&](size_t i, const char* extension) { return directory + "/" + std::to_string(i) + extension; };
    auto reapOne = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        const size_t i = running.at(pid);
        const std::string refusal = path(i, ".refusal");
        const std::string prefix = "No se puede cargar \"" + path(i, ".dat") + "\": ";
        const std::string message = std::filesystem::exists(refusal) ? readFile(refusal) : "";
        endings[i] = {status, message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message};
        std::remove(path(i, ".dat").c_str());
        std::remove(refusal.c_str());
        running.erase(pid);
    };
    for (size_t i = 0; i < variants.size(); i++) {
        if (running.size() == parallel) reapOne();
        saveFile(path(i, ".dat"), variants[i].bytes());
        const pid_t pid = forkBounded();
        if (pid == 0) checkAndLoad(path(i, ".dat"), path(i, ".refusal"));
        running[pid] = i;
    }
    while (!running.empty()) reapOne();
    return endings;
}

// Every variant was refused or loaded whole, each as it must where that is known.
void expectEndings(const std::vector<Variant>& variants, const std::vector<Ending>& endings) {
    int failures = 0;
    for (size_t i = 0; i < variants.size(); i++) {
        const int status = endings[i].status;
        const bool ended = WIFEXITED(status) && (WEXITSTATUS(status) == REFUSED || WEXITSTATUS(status) == LOADED);
        const std::string outcome = ended && WEXITSTATUS(status) == REFUSED ? "refused: " + endings[i].cause : "loaded";
        const std::optional<std::string>& expected = variants[i].expected;
        if (!ended) {
            if (++failures <= 20) ADD_FAILURE() << variants[i].what << ": " << describeStatus(status);
        } else if (expected && outcome != (expected->empty() ? "loaded" : "refused: " + *expected)) {
            if (++failures <= 20)
                ADD_FAILURE() << variants[i].what << ": " << outcome << "; expected "
                              << (expected->empty() ? "to load" : "the cause " + *expected);
        }
    }
    EXPECT_EQ(0, failures) << "of " << variants.size() << " inputs";
}

int randomVariants() {
    const char* count = std::getenv("VELMORANDIA_FUZZ_VARIANTS");
    return count ? std::atoi(count) : 300;
}

// What a datafile that loads is refused for once cut to |size| bytes.
std::string causeOfACut(size_t size) {
    if (size == 0) return "está vacío";
    if (size < 4) return "no es un archivo de datos";  // shorter than its magic number
    return "está truncado";
}

// |form| loads whole: cut short, it is refused.
void addTruncations(std::vector<Variant>& out, const std::string& name, const std::vector<unsigned char>& form,
                    const std::vector<size_t>& cuts) {
    for (size_t cut : cuts)
        if (cut < form.size())
            out.push_back({name + " cut to " + std::to_string(cut) + " bytes", &form, cut, {}, causeOfACut(cut)});
}

// Cuts at, just before and just after every field, and through every object.
std::vector<size_t> structuralCuts(const DatafileBytes& plain) {
    std::vector<size_t> cuts = {0, 1, 3, 4, 5, 7, 8, 9, 11, 12};
    for (const auto& object : plain.objects()) {
        for (size_t size : object.propertySizes)
            for (size_t at : {size - 8, size - 4, size, size + 2, size + 4, size + 5}) cuts.push_back(at);
        for (size_t at :
             {object.type, object.type + 2, object.sizes, object.sizes + 3, object.sizes + 6, object.data,
              object.data + 1, object.data + 5, object.data + 6, (object.data + object.end) / 2, object.end - 1})
            cuts.push_back(at);
    }
    return cuts;
}

std::vector<size_t> spreadCuts(size_t size, int count, std::mt19937& random) {
    std::vector<size_t> cuts;
    for (int i = 1; i <= count; i++) cuts.push_back(size * static_cast<size_t>(i) / static_cast<size_t>(count + 1));
    for (int i = 0; i < count; i++) cuts.push_back(random() % size);
    cuts.push_back(size - 1);
    return cuts;
}

// One to four bytes changed at random, anywhere within the first |span| bytes.
void addFlips(std::vector<Variant>& out, const std::string& name, const std::vector<unsigned char>& form, size_t span,
              int count, std::mt19937& random) {
    for (int i = 0; i < count; i++) {
        Variant variant{name + " with bytes changed at", &form, form.size(), {}};
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; c++) {
            const size_t at = random() % std::min(span, form.size());
            variant.changes.push_back({at, static_cast<unsigned char>(random())});
            variant.what += " " + std::to_string(at);
        }
        out.push_back(variant);
    }
}

// Every number of the plain form set in turn to values at and near the ends of its range.
void addExtremes(std::vector<Variant>& out, const DatafileBytes& plain) {
    const std::vector<uint32_t> longs = {0, 1, 5, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x7ffffff0u, 0xfffffff0u};
    const std::vector<uint16_t> shorts = {0, 1, 7, 0x7fff, 0x8000, 0xffff, 0xffe0};
    auto set = [&](const std::string& field, size_t at, int width, uint32_t value) {
        Variant variant{field + " = " + std::to_string(value), &plain.bytes(), plain.bytes().size(), {}};
        for (int i = 0; i < width; i++)
            variant.changes.push_back(
                {at + static_cast<size_t>(i), static_cast<unsigned char>(value >> (8 * (width - 1 - i)))});
        out.push_back(variant);
    };
    auto setLong = [&](const std::string& field, size_t at) {
        for (uint32_t value : longs) set(field, at, 4, value);
    };
    for (uint32_t value : longs) {
        set("count", plain.count(), 4, value);
        // A count the library would read as negative: the file's own number, said to be impossible.
        if (value >= 0x80000000u)
            out.back().expected = "está dañado, dice tener " + std::to_string(value) + " objetos, un número imposible";
    }
    for (size_t n = 0; n < plain.objects().size(); n++) {
        const auto& object = plain.objects()[n];
        const std::string name = "object " + std::to_string(n);
        for (size_t size : object.propertySizes) setLong(name + " property size", size);
        setLong(name + " type", object.type);
        setLong(name + " stored size", object.sizes);
        setLong(name + " size", object.sizes + 4);
        for (size_t field : {0, 2, 4})
            for (uint16_t value : shorts)
                set(name + " bitmap field " + std::to_string(field), object.data + field, 2, value);
    }
}

// The shipped datafile and the same packed by the library's own tool, object by object and whole.
struct Forms {
    std::vector<unsigned char> stored;
    DatafileBytes plain;
    std::vector<unsigned char> objects;
    std::vector<unsigned char> whole;
};

// dat works on the name given with ".dat" added where it has none.
std::vector<unsigned char> repacked(int packing) {
    char pattern[] = "/tmp/velmorandia-repacked-XXXXXX.dat";
    const int descriptor = mkstemps(pattern, 4);
    if (descriptor < 0) throw std::runtime_error("mkstemps");
    close(descriptor);
    const std::vector<unsigned char> shipped = loadFile(SHIPPED);
    saveFile(pattern, shipped);
    const std::string command = "dat -n0 -c" + std::to_string(packing) + " '" + pattern + "' > /dev/null";
    const bool packed = std::system(command.c_str()) == 0;
    const std::vector<unsigned char> bytes = loadFile(pattern);
    std::remove(pattern);
    if (!packed || (packing != 0 && bytes == shipped)) throw std::runtime_error(command + " packed nothing");
    return bytes;
}

std::vector<Variant> corruptedCopies(const Forms& forms) {
    std::mt19937 random(20240531);
    const DatafileBytes& plain = forms.plain;
    const size_t headers = plain.objects().at(PICTURES - 1).data + 6;
    const int count = randomVariants();

    std::vector<Variant> variants = {{"stored as shipped", &forms.stored, forms.stored.size(), {}, ""},
                                     {"plain", &plain.bytes(), plain.bytes().size(), {}, ""},
                                     {"packed by object", &forms.objects, forms.objects.size(), {}, ""},
                                     {"packed whole", &forms.whole, forms.whole.size(), {}, ""}};
    addTruncations(variants, "plain", plain.bytes(), structuralCuts(plain));
    addTruncations(variants, "plain", plain.bytes(), spreadCuts(plain.bytes().size(), count / 10, random));
    addTruncations(variants, "stored", forms.stored, spreadCuts(forms.stored.size(), count / 10, random));
    addFlips(variants, "plain", plain.bytes(), headers, count, random);
    addFlips(variants, "plain", plain.bytes(), plain.bytes().size(), count / 3, random);
    addFlips(variants, "stored", forms.stored, 512, count / 3, random);
    addFlips(variants, "stored", forms.stored, forms.stored.size(), count / 3, random);
    for (const auto* packed : {&forms.objects, &forms.whole}) {
        const std::string name = packed == &forms.objects ? "packed by object" : "packed whole";
        addTruncations(variants, name, *packed, spreadCuts(packed->size(), count / 10, random));
        addFlips(variants, name, *packed, 512, count / 3, random);
        addFlips(variants, name, *packed, packed->size(), count / 3, random);
    }
    addExtremes(variants, plain);
    return variants;
}

TEST(DatafileFuzz, NoCorruptedCopyCrashesAndWhatLoadsHoldsItsPictures) {
    const Forms forms{loadFile(SHIPPED), DatafileBytes::plain(SHIPPED), repacked(1), repacked(2)};
    const std::vector<Variant> variants = corruptedCopies(forms);
    const std::vector<Ending> endings = runAll(variants);

    for (size_t i = 0; i < 4; i++)
        ASSERT_EQ(LOADED, WEXITSTATUS(endings[i].status))
            << variants[i].what << ": " << describeStatus(endings[i].status);
    expectEndings(variants, endings);
}

// The fuzz target's committed seed corpus, each input with the cause it must
// be refused for, "" where it must load: datafiles made by the library's tool
// and the regression cases, what the check once let through or what a slip in
// it would let through or refuse.
const std::map<std::string, std::string> CORPUS_OUTCOMES = {
    {"nested.dat", ""},
    {"noise-1.dat", ""},
    {"noise-2.dat", ""},
    {"objects-16.dat", ""},
    {"objects-32.dat", ""},
    {"plain-24.dat", ""},
    {"plain-32.dat", ""},
    {"whole-15.dat", ""},
    {"whole-8.dat", ""},
    {"regression-alpha.dat", ""},
    {"regression-data-then-font.dat", "el objeto 6 es de un tipo que no se admite (FONT)"},
    {"regression-font.dat", "el objeto 5 es de un tipo que no se admite (FONT)"},
    {"regression-nested-17.dat", "está dañado, tiene datos anidados a más de 16 niveles"},
    {"regression-packed-data-cut.dat", "está truncado"},
    {"regression-packed-file.dat", UNWRITTEN},
    {"regression-packed-object.dat", UNWRITTEN},
    {"regression-window-start.dat", UNWRITTEN},
};

// Each input of the corpus ends as the table says, and each that loads, cut, is refused as cut.
TEST(DatafileFuzz, TheSeedCorpusAndItsCutsEndAsExpected) {
    std::map<std::string, std::vector<unsigned char>> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORANDIA_FUZZ_CORPUS))
        inputs[entry.path().filename()] = loadFile(entry.path());
    std::mt19937 random(20261222);
    std::vector<Variant> variants;
    for (const auto& [name, bytes] : inputs) {
        const auto outcome = CORPUS_OUTCOMES.find(name);
        ASSERT_NE(CORPUS_OUTCOMES.end(), outcome) << "no outcome for the corpus input " << name;
        variants.push_back({name, &bytes, bytes.size(), {}, outcome->second});
        if (outcome->second.empty()) addTruncations(variants, name, bytes, spreadCuts(bytes.size(), 4, random));
    }
    EXPECT_EQ(CORPUS_OUTCOMES.size(), inputs.size()) << "an input of the table is missing from the corpus";
    expectEndings(variants, runAll(variants));
}

// A nested datafile of |levels| levels around one empty list.
std::vector<unsigned char> nested(int levels) {
    std::vector<unsigned char> contents = {0, 0, 0, 0};
    for (int i = 1; i < levels; i++) {
        const std::vector<unsigned char> inner = datafileObject(datafileId('F', 'I', 'L', 'E'), contents);
        contents = {0, 0, 0, 1};
        contents.insert(contents.end(), inner.begin(), inner.end());
    }
    return contents;
}

// A datafile in a scratch directory of its own, checked and loaded in this process.
class ScratchDatafile : public ::testing::Test {
protected:
    void SetUp() override { allegro_pictures::startWithoutDisplay(); }
    std::string path() const { return directory + "/velmorandia.dat"; }
    std::string refusal(const std::string& cause) const { return "No se puede cargar \"" + path() + "\": " + cause; }
    // What the check and the load throw, or "" when the datafile loads; it is unloaded again.
    std::string loadOutcome(const std::vector<unsigned char>& bytes) const {
        saveFile(path(), bytes);
        try {
            unload_datafile(ArchivoDatos(path().c_str()).cargar(PICTURES));
            return "";
        } catch (Excepcion& e) {
            return e.toString();
        }
    }
    const ScratchDirectory scratch{"datafile"};
    const std::string& directory = scratch.path();
};

class NestedDatafile : public ScratchDatafile {
protected:
    // Throws what the check throws; the datafile is unloaded again.
    void load(int levels) {
        DatafileBytes datafile = DatafileBytes::plain(SHIPPED);
        datafile.addObject(datafileId('F', 'I', 'L', 'E'), nested(levels));
        datafile.save(path());
        DATAFILE* datos = ArchivoDatos(path().c_str()).cargar(PICTURES);
        EXPECT_EQ(DAT_FILE, datos[datafile.objects().size() - 1].type);
        unload_datafile(datos);
    }
};

TEST_F(NestedDatafile, LoadsUpToSixteenLevels) {
    EXPECT_NO_THROW(load(16));
}

TEST_F(NestedDatafile, DeeperIsRefusedBeforeTheLoaderRecursesIntoIt) {
    try {
        load(17);
        FAIL() << "a datafile nested 17 levels deep was loaded";
    } catch (Excepcion& e) {
        EXPECT_EQ("No se puede cargar \"" + path() + "\": está dañado, tiene datos anidados a más de 16 niveles",
                  e.toString());
    }
}

const int WINDOW_START = 4078;

// The shipped datafile, plain, with object 0 a 2 x 2 picture packed with |references|.
std::vector<unsigned char> packedTitle(const std::vector<LzssReference>& references) {
    DatafileBytes datafile = DatafileBytes::plain(SHIPPED);
    datafile.replaceObject(0, datafileId('B', 'M', 'P', ' '), bitmapContents(2, 2, 10, 20, 30));
    datafile.packObject(0, references);
    return datafile.bytes();
}

// The shipped datafile, plain, with one byte of plain data after the pictures
// packed with |references|: a reference to the window's first byte, which
// only then is not yet written, delivers that byte and no other.
std::vector<unsigned char> packedByteOfData(const std::vector<LzssReference>& references) {
    DatafileBytes datafile = DatafileBytes::plain(SHIPPED);
    datafile.addObject(datafileId('D', 'A', 'T', 'A'), {42});
    datafile.packObject(datafile.objects().size() - 1, references);
    return datafile.bytes();
}

// The shipped datafile packed whole with |references|: at 12 of what it
// packs stands the type of object 0's first property, which nothing reads.
std::vector<unsigned char> packedWhole(const std::vector<LzssReference>& references) {
    const DatafileBytes datafile = DatafileBytes::plain(SHIPPED);
    if (datafile.objects().at(0).propertySizes.empty()) throw std::runtime_error("object 0 has no property");
    return packedFile(datafile.bytes(), references);
}

struct PackedCase {
    std::string name;
    std::function<std::vector<unsigned char>()> bytes;
    std::string cause;  // "" for a datafile that loads
};

std::ostream& operator<<(std::ostream& out, const PackedCase& c) {
    return out << c.name;
}

class PackedDatafile : public ScratchDatafile, public ::testing::WithParamInterface<PackedCase> {};

TEST_P(PackedDatafile, LoadsOnlyWhatEveryPassDecodesAlike) {
    const std::string outcome = loadOutcome(GetParam().bytes());
    EXPECT_EQ(GetParam().cause.empty() ? "" : refusal(GetParam().cause), outcome);
}

// After the six bytes of the picture's header, 4078 to 4083 are written.
INSTANTIATE_TEST_SUITE_P(Window, PackedDatafile,
                         ::testing::Values(PackedCase{"ObjectOfLiterals", [] { return packedTitle({}); }, ""},
                                           PackedCase{"ObjectReferringToTheZeroedPart",
                                                      [] {
                                                          return packedTitle({{6, 0, 12}});
                                                      },
                                                      ""},
                                           PackedCase{"ObjectReferringToTheLastByteWritten",
                                                      [] {
                                                          return packedTitle({{6, WINDOW_START + 5, 12}});
                                                      },
                                                      ""},
                                           PackedCase{"DataOfOneByteFromTheFirstByteOfTheWindow",
                                                      [] {
                                                          return packedByteOfData({{0, WINDOW_START, 3}});
                                                      },
                                                      UNWRITTEN},
                                           PackedCase{"ObjectReferringToTheFirstByteNotWritten",
                                                      [] {
                                                          return packedTitle({{6, WINDOW_START + 6, 12}});
                                                      },
                                                      UNWRITTEN},
                                           PackedCase{"ObjectReferringToTheLastByteOfTheWindow",
                                                      [] {
                                                          return packedTitle({{6, 4093, 3}});
                                                      },
                                                      UNWRITTEN},
                                           PackedCase{"ObjectEndingInsideAReference",
                                                      [] {
                                                          return packedTitle({{6, 0, 18}});
                                                      },
                                                      ""},
                                           PackedCase{"FileOfLiterals", [] { return packedWhole({}); }, ""},
                                           PackedCase{"FileReferringToTheZeroedPart",
                                                      [] {
                                                          return packedWhole({{12, 0, 4}});
                                                      },
                                                      ""},
                                           PackedCase{"FileReferringToBytesNotWritten",
                                                      [] {
                                                          return packedWhole({{12, WINDOW_START + 14, 4}});
                                                      },
                                                      UNWRITTEN}),
                         [](const ::testing::TestParamInfo<PackedCase>& testCase) { return testCase.param.name; });

// The pictures of a DATAFILE as the library drew them, object by object.
std::vector<std::vector<uint32_t>> pixelsOf(DATAFILE* datos) {
    std::vector<std::vector<uint32_t>> pictures;
    for (int i = 0; datos[i].type != DAT_END; i++) {
        std::vector<uint32_t> pixels = {static_cast<uint32_t>(datos[i].type), static_cast<uint32_t>(datos[i].size)};
        if (datos[i].type == DAT_BITMAP) {
            BITMAP* picture = static_cast<BITMAP*>(datos[i].dat);
            pixels.push_back(static_cast<uint32_t>(picture->w));
            for (int y = 0; y < picture->h; y++)
                for (int x = 0; x < picture->w; x++) pixels.push_back(static_cast<uint32_t>(getpixel(picture, x, y)));
        }
        pictures.push_back(pixels);
    }
    return pictures;
}

class RepackedDatafile : public ScratchDatafile, public ::testing::WithParamInterface<int> {};

TEST_P(RepackedDatafile, LoadsTheSamePicturesAsTheLibrarysLoader) {
    saveFile(path(), repacked(GetParam()));
    DATAFILE* ours = ArchivoDatos(path().c_str()).cargar(PICTURES);
    DATAFILE* library = load_datafile(path().c_str());
    ASSERT_NE(nullptr, library);
    EXPECT_TRUE(pixelsOf(ours) == pixelsOf(library));
    unload_datafile(ours);
    unload_datafile(library);
}

INSTANTIATE_TEST_SUITE_P(Dat, RepackedDatafile, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& packing) {
                             return "c" + std::to_string(packing.param);
                         });

// Memory for a picture of 4096 x 4096 at 32 bits, or plain data of about its
// size, against the room a load is given: much more than the other objects take.
const int LARGE_SIDE = 4096;
const rlim_t ROOM = rlim_t{16} << 20;
const std::string NO_MEMORY = "falta memoria para el objeto ";

struct MemoryCase {
    std::string name;
    std::function<void(DatafileBytes&)> enlarge;
    size_t object;  // the top-level object that cannot be made; SIZE_MAX for the last one
};

std::ostream& operator<<(std::ostream& out, const MemoryCase& c) {
    return out << c.name;
}

class OutOfMemoryWhileLoading : public ScratchDatafile, public ::testing::WithParamInterface<MemoryCase> {
protected:
    // Checks and loads the datafile in a child whose address space may grow by ROOM only;
    // a refusal leaves in the directory its message and the number of blocks
    // that it left allocated.
    int loadWithLittleRoom() const {
        const pid_t pid = forkBounded();
        if (pid == 0) {
            const rlimit limit{virtualMemory(getpid()) + ROOM, RLIM_INFINITY};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(1);
            auto refusal = [this]() -> std::string {
                try {
                    ArchivoDatos(path().c_str()).cargar(PICTURES);
                } catch (Excepcion& e) {
                    return e.toString();
                }
                _exit(LOADED);
            };
            allocation_counter::countThisThread();
            std::ofstream(directory + "/message") << refusal();
            const long left = allocation_counter::held();
            std::ofstream(directory + "/left") << left;
            _exit(REFUSED);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

TEST_P(OutOfMemoryWhileLoading, FreesWhatItMadeOnceAndSaysWhichObject) {
    DatafileBytes datafile = DatafileBytes::plain(SHIPPED);
    GetParam().enlarge(datafile);
    datafile.save(path());
    const int status = loadWithLittleRoom();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == REFUSED) << describeStatus(status);
    const size_t object = GetParam().object == SIZE_MAX ? datafile.objects().size() - 1 : GetParam().object;
    EXPECT_EQ(refusal(NO_MEMORY + std::to_string(object)), readFile(directory + "/message"));
    EXPECT_EQ("0", readFile(directory + "/left")) << "blocks left allocated by the refusal";
}

INSTANTIATE_TEST_SUITE_P(Faults, OutOfMemoryWhileLoading,
                         ::testing::Values(MemoryCase{"Title",
                                                      [](DatafileBytes& d) {
                                                          d.replaceObject(
                                                              0, datafileId('B', 'M', 'P', ' '),
                                                              bitmapContents(LARGE_SIDE, LARGE_SIDE, 1, 2, 3));
                                                      },
                                                      0},
                                           MemoryCase{"PictureInANestedDatafile",
                                                      [](DatafileBytes& d) {
                                                          std::vector<unsigned char> list = {0, 0, 0, 1};
                                                          const std::vector<unsigned char> picture = datafileObject(
                                                              datafileId('B', 'M', 'P', ' '),
                                                              bitmapContents(LARGE_SIDE, LARGE_SIDE, 1, 2, 3));
                                                          list.insert(list.end(), picture.begin(), picture.end());
                                                          d.addObject(datafileId('F', 'I', 'L', 'E'), list);
                                                      },
                                                      SIZE_MAX},
                                           MemoryCase{"PlainData",
                                                      [](DatafileBytes& d) {
                                                          d.addObject(datafileId('D', 'A', 'T', 'A'),
                                                                      std::vector<unsigned char>(size_t{40} << 20));
                                                      },
                                                      SIZE_MAX}),
                         [](const ::testing::TestParamInfo<MemoryCase>& testCase) { return testCase.param.name; });

}  // namespace
