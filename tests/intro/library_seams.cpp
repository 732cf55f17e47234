// What the intro (and these tests) call through the seams, logged and
// forwarded, but for the scripted draws and the waits that are not slept.
#include "library_seams.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <map>

#include "seams.h"

namespace {

// What the hooks, the log and the tests share. Names are keyed by address; made counts the objects
// of each kind, so that numbering restarts with each fresh State.
struct State {
    bool recording = false;
    std::vector<std::string> log;
    std::map<const void*, std::string> names;
    std::map<std::string, int> made;
    std::function<int(int)> drawForCall;
    int draws = 0;
    std::time_t seed = 0;
    std::function<void(unsigned int)> restHook;
    std::function<void()> alphaBlenderHook;
};

State& state() {
    // Created on first use, so a wrapped call made during static initialisation already finds it.
    static State s;
    return s;
}

void record(const std::string& line) {
    // Outside a recording only the log falls silent: calls are still forwarded, and scripted draws
    // and hooks still work.
    if (state().recording) state().log.push_back(line);
}

// Names an object made while recording; returns " = <name>" for the log.
std::string nameMade(const void* object, const std::string& kind) {
    // A null result adds nothing, so a failed load or creation shows in the log as a line without
    // " = ".
    if (!state().recording || !object) return "";
    // A kind not seen before starts at 0 in the map, so its first object gets number 1.
    const std::string n = kind + std::to_string(++state().made[kind]);
    state().names[object] = n;
    return " = " + n;
}

// Forgets the name of an object that is freed, so that no hook finds it by name.
void forget(const void* object) {
    // The allocator may reuse the address, and a later object would then appear under the old
    // name.
    state().names.erase(object);
}

std::string position(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Components are read in the current colour depth. In 32-bit mode a background of -1, Allegro's
// value for none, prints as (255,255,255).
std::string colour(int c) {
    return "(" + std::to_string(getr(c)) + "," + std::to_string(getg(c)) + "," + std::to_string(getb(c)) + ")";
}

}  // namespace

namespace seams {

void startRecording() {
    // Names go too, so name, scriptDraws and the hook setters must be called after this, not
    // before.
    state() = State();
    state().recording = true;
}

void stopRecording() {
    // The names, the count of draws and the last seed stay readable along with the log.
    state().recording = false;
    state().drawForCall = nullptr;
    state().restHook = nullptr;
    state().alphaBlenderHook = nullptr;
}

const std::vector<std::string>& log() {
    return state().log;
}

void note(const std::string& line) {
    record(line);
}

void name(const void* object, const std::string& label) {
    // Replaces an earlier label of the same object, and works without a recording.
    state().names[object] = label;
}

std::string nameOf(const void* object) {
    if (!object) return "null";
    if (object == screen) return "screen";
    const auto found = state().names.find(object);
    return found == state().names.end() ? "unnamed" : found->second;
}

const void* objectNamed(const std::string& n) {
    // The map is keyed by address, so a label needs a scan; if two objects share one, the lower
    // address wins.
    for (const auto& entry : state().names)
        if (entry.second == n) return entry.first;
    return nullptr;
}

void scriptDraws(std::function<int(int)> drawForCall) {
    state().drawForCall = std::move(drawForCall);
    // Call numbers start again at 0, so drawsMade counts from the latest script.
    state().draws = 0;
}

int drawsMade() {
    return state().draws;
}

std::time_t lastSeed() {
    return state().seed;
}

void onRest(std::function<void(unsigned int)> hook) {
    state().restHook = std::move(hook);
}

void onAlphaBlender(std::function<void()> hook) {
    state().alphaBlenderHook = std::move(hook);
}

}  // namespace seams

namespace {

// Calls that make an object are forwarded first, because the log line needs the new pointer for
// its name. Calls that use or free one are logged first, while its name is still known.
class Recorder : public seams::Observer {
public:
    Recorder() { seams::observe(this); }
    // Withdraws the observer so that no later call reaches a destroyed object.
    ~Recorder() { seams::observe(nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int rand() override {
        record("rand");
        // Counted before the script is checked, so an unscripted call shows in drawsMade as well.
        const int call = state().draws++;
        if (!state().drawForCall) {
            ADD_FAILURE() << "rand called without scripted draws";
            return 0;
        }
        // A multiple of 100 above the draw, so that only "% 100 + 200" gives r back.
        return 4200 + state().drawForCall(call) - 200;
    }

    void srand(unsigned int seed) override {
        record("srand");
        state().seed = static_cast<std::time_t>(seed);
        // The real generator is seeded, but the draws above do not come from it.
        Observer::srand(seed);
    }

    void rest(unsigned int time) override {
        record("rest " + std::to_string(time));
        // Nothing is forwarded, so the wait takes no time beyond what the hook itself spends.
        if (state().restHook) state().restHook(time);
    }

    DATAFILE* loadGameDatafile(ArchivoDatos* archivo, int imagenes) override {
        DATAFILE* datos = Observer::loadGameDatafile(archivo, imagenes);
        record("ArchivoDatos::cargar " + std::to_string(imagenes) + nameMade(datos, "datafile"));
        // Needs the datafile's own name, given by nameMade just above: object 0 of "datafile1"
        // becomes "datafile1[0]". The array ends at the DAT_END entry.
        if (state().recording && datos) {
            for (int i = 0; datos[i].type != DAT_END; i++)
                state().names[datos[i].dat] = seams::nameOf(datos) + "[" + std::to_string(i) + "]";
        }
        return datos;
    }

    void unloadDatafile(DATAFILE* datos) override {
        record("unload_datafile " + seams::nameOf(datos));
        // The objects' addresses are read from the array, so this must happen before the real call
        // frees it.
        if (datos) {
            for (int i = 0; datos[i].type != DAT_END; i++) forget(datos[i].dat);
        }
        forget(datos);
        Observer::unloadDatafile(datos);
    }

    BITMAP* createBitmap(int width, int height) override {
        BITMAP* bitmap = Observer::createBitmap(width, height);
        record("create_bitmap " + std::to_string(width) + "x" + std::to_string(height) + nameMade(bitmap, "bitmap"));
        return bitmap;
    }

    void destroyBitmap(BITMAP* bitmap) override {
        // The name is looked up before forget removes it; afterwards the line would say "unnamed".
        record("destroy_bitmap " + seams::nameOf(bitmap));
        forget(bitmap);
        Observer::destroyBitmap(bitmap);
    }

    void clearBitmap(BITMAP* bitmap) override {
        record("clear_bitmap " + seams::nameOf(bitmap));
        Observer::clearBitmap(bitmap);
    }

    void blit(BITMAP* source, BITMAP* dest, int sourceX, int sourceY, int destX, int destY, int width,
              int height) override {
        record("blit " + seams::nameOf(source) + " " + position(sourceX, sourceY) + " -> " + seams::nameOf(dest) + " " +
               position(destX, destY) + " " + std::to_string(width) + "x" + std::to_string(height));
        Observer::blit(source, dest, sourceX, sourceY, destX, destY, width, height);
    }

    void drawingMode(int mode, BITMAP* pattern, int xAnchor, int yAnchor) override {
        record("drawing_mode " + std::to_string(mode) + " " + seams::nameOf(pattern) + " " +
               position(xAnchor, yAnchor));
        Observer::drawingMode(mode, pattern, xAnchor, yAnchor);
    }

    void setBurnBlender(int r, int g, int b, int a) override {
        record("set_burn_blender " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
               std::to_string(a));
        Observer::setBurnBlender(r, g, b, a);
    }

    void setWriteAlphaBlender() override {
        record("set_write_alpha_blender");
        Observer::setWriteAlphaBlender();
    }

    void setAlphaBlender() override {
        record("set_alpha_blender");
        // The hook runs before the real call, so it still sees the drawing state as the intro left
        // it.
        if (state().alphaBlenderHook) state().alphaBlenderHook();
        Observer::setAlphaBlender();
    }

    SAMPLE* loadSample(const char* filename) override {
        SAMPLE* sample = Observer::loadSample(filename);
        record(std::string("load_sample ") + filename + nameMade(sample, "sample"));
        return sample;
    }

    int playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop) override {
        record("play_sample " + seams::nameOf(sample) + " " + std::to_string(volume) + " " + std::to_string(pan) + " " +
               std::to_string(frequency) + " " + std::to_string(loop));
        return Observer::playSample(sample, volume, pan, frequency, loop);
    }

    void destroySample(SAMPLE* sample) override {
        record("destroy_sample " + seams::nameOf(sample));
        forget(sample);
        Observer::destroySample(sample);
    }

    void textprintfCentreEx(BITMAP* bitmap, const FONT* f, int x, int y, int foreground, int background,
                            const char* text) override {
        // Only Allegro's global font pointer counts as "font"; the comparison is by address, not
        // by look.
        record("textprintf_centre_ex " + seams::nameOf(bitmap) + (f == font ? " font " : " other font ") +
               position(x, y) + " " + colour(foreground) + " on " + colour(background) + " " + text);
        Observer::textprintfCentreEx(bitmap, f, x, y, foreground, background, text);
    }
};

// Observes every call of the test executable from its start.
Recorder recorder;

}  // namespace
