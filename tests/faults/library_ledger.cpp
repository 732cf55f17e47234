// Preloaded into the game: notes every bitmap that the program makes with
// create_bitmap and every sound it loads with load_sample, and when the
// process ends writes those never destroyed, one a line, to the file that
// LIBRARY_LEDGER names (an empty file when none is left).
#include <allegro.h>
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace {
std::mutex guard;

std::map<const void*, std::string>& living() {
    static auto* objects = new std::map<const void*, std::string>;  // outlives every static destructor
    return *objects;
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void made(const void* object, const std::string& description) {
    if (!object) return;
    std::lock_guard<std::mutex> lock(guard);
    living()[object] = description;
}

void destroyed(const void* object) {
    std::lock_guard<std::mutex> lock(guard);
    living().erase(object);
}

__attribute__((destructor)) void writeLedger() {
    const char* path = std::getenv("LIBRARY_LEDGER");
    if (!path) return;
    std::lock_guard<std::mutex> lock(guard);
    std::ofstream out(path);
    for (const auto& [object, description] : living()) out << description << "\n";
}
}  // namespace

extern "C" {
BITMAP* create_bitmap(int width, int height) {
    BITMAP* bitmap = real<BITMAP* (*)(int, int)>("create_bitmap")(width, height);
    made(bitmap, "bitmap " + std::to_string(width) + " x " + std::to_string(height));
    return bitmap;
}

void destroy_bitmap(BITMAP* bitmap) {
    destroyed(bitmap);
    real<void (*)(BITMAP*)>("destroy_bitmap")(bitmap);
}

SAMPLE* load_sample(const char* filename) {
    SAMPLE* sample = real<SAMPLE* (*)(const char*)>("load_sample")(filename);
    made(sample, std::string("sound ") + filename);
    return sample;
}

void destroy_sample(SAMPLE* sample) {
    destroyed(sample);
    real<void (*)(SAMPLE*)>("destroy_sample")(sample);
}
}
