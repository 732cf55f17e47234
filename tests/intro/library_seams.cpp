// The wrappers that -Wl,--wrap=<function> puts between the intro (and these
// tests) and the real functions; only code linked into the test executable
// is redirected, the library's own internal calls are not.
#include "library_seams.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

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
    static State s;
    return s;
}

void record(const std::string& line) {
    if (state().recording) state().log.push_back(line);
}

// Names an object made while recording; returns " = <name>" for the log.
std::string nameMade(const void* object, const std::string& kind) {
    if (!state().recording || !object) return "";
    const std::string n = kind + std::to_string(++state().made[kind]);
    state().names[object] = n;
    return " = " + n;
}

// Forgets the name of an object that is freed, so that no hook finds it by name.
void forget(const void* object) {
    state().names.erase(object);
}

std::string position(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

std::string colour(int c) {
    return "(" + std::to_string(getr(c)) + "," + std::to_string(getg(c)) + "," +
           std::to_string(getb(c)) + ")";
}

}  // namespace

namespace seams {

void startRecording() {
    state() = State();
    state().recording = true;
}

void stopRecording() {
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
    state().names[object] = label;
}

std::string nameOf(const void* object) {
    if (!object) return "null";
    if (object == screen) return "screen";
    const auto found = state().names.find(object);
    return found == state().names.end() ? "unnamed" : found->second;
}

const void* objectNamed(const std::string& n) {
    for (const auto& entry : state().names)
        if (entry.second == n) return entry.first;
    return nullptr;
}

void scriptDraws(std::function<int(int)> drawForCall) {
    state().drawForCall = std::move(drawForCall);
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

extern "C" {

int __real_rand();
void __real_srand(unsigned int seed);
DATAFILE* __real_load_datafile(const char* filename);
void __real_unload_datafile(DATAFILE* datos);
BITMAP* __real_create_bitmap(int width, int height);
void __real_destroy_bitmap(BITMAP* bitmap);
void __real_clear_bitmap(BITMAP* bitmap);
void __real_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y,
                 int width, int height);
void __real_drawing_mode(int mode, BITMAP* pattern, int x_anchor, int y_anchor);
void __real_set_burn_blender(int r, int g, int b, int a);
void __real_set_write_alpha_blender();
void __real_set_alpha_blender();
SAMPLE* __real_load_sample(const char* filename);
int __real_play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop);
void __real_destroy_sample(SAMPLE* spl);
void __real_textprintf_centre_ex(BITMAP* bmp, const FONT* f, int x, int y, int color, int bg,
                                 const char* format, ...);

int __wrap_rand() {
    record("rand");
    const int call = state().draws++;
    if (!state().drawForCall) {
        ADD_FAILURE() << "rand called without scripted draws";
        return 0;
    }
    // A multiple of 100 above the draw, so that only "% 100 + 200" gives r back.
    return 4200 + state().drawForCall(call) - 200;
}

void __wrap_srand(unsigned int seed) {
    record("srand");
    state().seed = static_cast<std::time_t>(seed);
    __real_srand(seed);
}

void __wrap_rest(unsigned int tyme) {
    record("rest " + std::to_string(tyme));
    if (state().restHook) state().restHook(tyme);
}

DATAFILE* __wrap_load_datafile(const char* filename) {
    DATAFILE* datos = __real_load_datafile(filename);
    record(std::string("load_datafile ") + filename + nameMade(datos, "datafile"));
    if (state().recording && datos) {
        for (int i = 0; datos[i].type != DAT_END; i++)
            state().names[datos[i].dat] = seams::nameOf(datos) + "[" + std::to_string(i) + "]";
    }
    return datos;
}

void __wrap_unload_datafile(DATAFILE* datos) {
    record("unload_datafile " + seams::nameOf(datos));
    if (datos) {
        for (int i = 0; datos[i].type != DAT_END; i++) forget(datos[i].dat);
    }
    forget(datos);
    __real_unload_datafile(datos);
}

BITMAP* __wrap_create_bitmap(int width, int height) {
    BITMAP* bitmap = __real_create_bitmap(width, height);
    record("create_bitmap " + std::to_string(width) + "x" + std::to_string(height) +
           nameMade(bitmap, "bitmap"));
    return bitmap;
}

void __wrap_destroy_bitmap(BITMAP* bitmap) {
    record("destroy_bitmap " + seams::nameOf(bitmap));
    forget(bitmap);
    __real_destroy_bitmap(bitmap);
}

void __wrap_clear_bitmap(BITMAP* bitmap) {
    record("clear_bitmap " + seams::nameOf(bitmap));
    __real_clear_bitmap(bitmap);
}

void __wrap_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y,
                 int width, int height) {
    record("blit " + seams::nameOf(source) + " " + position(source_x, source_y) + " -> " +
           seams::nameOf(dest) + " " + position(dest_x, dest_y) + " " + std::to_string(width) + "x" +
           std::to_string(height));
    __real_blit(source, dest, source_x, source_y, dest_x, dest_y, width, height);
}

void __wrap_drawing_mode(int mode, BITMAP* pattern, int x_anchor, int y_anchor) {
    record("drawing_mode " + std::to_string(mode) + " " + seams::nameOf(pattern) + " " +
           position(x_anchor, y_anchor));
    __real_drawing_mode(mode, pattern, x_anchor, y_anchor);
}

void __wrap_set_burn_blender(int r, int g, int b, int a) {
    record("set_burn_blender " + std::to_string(r) + " " + std::to_string(g) + " " +
           std::to_string(b) + " " + std::to_string(a));
    __real_set_burn_blender(r, g, b, a);
}

void __wrap_set_write_alpha_blender() {
    record("set_write_alpha_blender");
    __real_set_write_alpha_blender();
}

void __wrap_set_alpha_blender() {
    record("set_alpha_blender");
    if (state().alphaBlenderHook) state().alphaBlenderHook();
    __real_set_alpha_blender();
}

SAMPLE* __wrap_load_sample(const char* filename) {
    SAMPLE* sample = __real_load_sample(filename);
    record(std::string("load_sample ") + filename + nameMade(sample, "sample"));
    return sample;
}

int __wrap_play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop) {
    record("play_sample " + seams::nameOf(spl) + " " + std::to_string(vol) + " " +
           std::to_string(pan) + " " + std::to_string(freq) + " " + std::to_string(loop));
    return __real_play_sample(spl, vol, pan, freq, loop);
}

void __wrap_destroy_sample(SAMPLE* spl) {
    record("destroy_sample " + seams::nameOf(spl));
    forget(spl);
    __real_destroy_sample(spl);
}

void __wrap_textprintf_centre_ex(BITMAP* bmp, const FONT* f, int x, int y, int color, int bg,
                                 const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    record("textprintf_centre_ex " + seams::nameOf(bmp) + (f == font ? " font " : " other font ") +
           position(x, y) + " " + colour(color) + " on " + colour(bg) + " " + text);
    __real_textprintf_centre_ex(bmp, f, x, y, color, bg, "%s", text);
}

}  // extern "C"
