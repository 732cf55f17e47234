/*
 * Passes each wrapped call through one switchable observer. The linker sends the executable's
 * calls to the __wrap_ functions, which hand their arguments to the object that current points at.
 * The base methods of Observer then call the matching __real_ function, so a subclass that
 * overrides a method reaches the library by calling the base version. With nothing installed,
 * current points at a plain forwarding object and the program behaves as if unwrapped.
 */
#include "seams.h"

#include <cstdarg>
#include <cstdio>

// The wrapped member function's own calling convention: on 32-bit Windows a
// member function takes its object in a register. GCC warns that the attribute
// is meant for members, and applies it.
#if defined(_WIN32) && defined(__i386__)
#pragma GCC diagnostic ignored "-Wattributes"
#define CONVENCION_DE_METODO __attribute__((thiscall))
#else
#define CONVENCION_DE_METODO
#endif

extern "C" {
// The __real_ names are defined nowhere in the sources: the linker's --wrap option binds them to
// the original functions. C linkage carries no parameter types, so a signature here that differs
// from the library's would link without complaint and pass wrong arguments.
int __real_rand();
void __real_srand(unsigned int seed);
void __real_rest(unsigned int time);
// The symbol is the mangled name of ArchivoDatos::cargar(int), so renaming the method or changing
// its parameters changes the symbol, and this declaration, the wrapper and the linker option must
// follow. The object becomes an explicit first parameter, in the place where a member function
// receives its hidden one.
DATAFILE* CONVENCION_DE_METODO __real__ZN12ArchivoDatos6cargarEi(ArchivoDatos* archivo, int imagenes);
void __real_unload_datafile(DATAFILE* datos);
BITMAP* __real_create_bitmap(int width, int height);
void __real_destroy_bitmap(BITMAP* bitmap);
void __real_clear_bitmap(BITMAP* bitmap);
void __real_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y, int width,
                 int height);
void __real_drawing_mode(int mode, BITMAP* pattern, int x_anchor, int y_anchor);
int __real_makecol(int red, int green, int blue);
void __real_set_burn_blender(int r, int g, int b, int a);
void __real_set_write_alpha_blender();
void __real_set_alpha_blender();
void __real_textprintf_centre_ex(BITMAP* bmp, const FONT* f, int x, int y, int color, int bg, const char* format, ...);
SAMPLE* __real_load_sample(const char* filename);
int __real_play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop);
void __real_destroy_sample(SAMPLE* spl);
}

namespace seams {
namespace {
// Observer's protected destructor forbids a plain Observer object at namespace scope, so this
// empty subclass stands in for it and inherits the trivial destructor.
struct Forwarding : Observer {};
Forwarding forwarding;
// Initialised with a constant address, so wrapped calls made while other static objects are still
// being constructed already find an observer.
Observer* current = &forwarding;
}  // namespace

// Only the pointer is stored. The caller keeps ownership and must install another observer, or
// null, before destroying this one.
void observe(Observer* observer) {
    current = observer ? observer : &forwarding;
}

// The base methods call __real_ names directly. Calling the library's ordinary name from here
// would be wrapped as well, come back through current and recurse without end.
int Observer::rand() {
    return __real_rand();
}

void Observer::srand(unsigned int seed) {
    __real_srand(seed);
}

void Observer::rest(unsigned int time) {
    __real_rest(time);
}

DATAFILE* Observer::loadGameDatafile(ArchivoDatos* archivo, int imagenes) {
    return __real__ZN12ArchivoDatos6cargarEi(archivo, imagenes);
}

void Observer::unloadDatafile(DATAFILE* datos) {
    __real_unload_datafile(datos);
}

BITMAP* Observer::createBitmap(int width, int height) {
    return __real_create_bitmap(width, height);
}

void Observer::destroyBitmap(BITMAP* bitmap) {
    __real_destroy_bitmap(bitmap);
}

void Observer::clearBitmap(BITMAP* bitmap) {
    __real_clear_bitmap(bitmap);
}

void Observer::blit(BITMAP* source, BITMAP* dest, int sourceX, int sourceY, int destX, int destY, int width,
                    int height) {
    __real_blit(source, dest, sourceX, sourceY, destX, destY, width, height);
}

void Observer::drawingMode(int mode, BITMAP* pattern, int xAnchor, int yAnchor) {
    __real_drawing_mode(mode, pattern, xAnchor, yAnchor);
}

int Observer::makecol(int red, int green, int blue) {
    return __real_makecol(red, green, blue);
}

void Observer::setBurnBlender(int r, int g, int b, int a) {
    __real_set_burn_blender(r, g, b, a);
}

void Observer::setWriteAlphaBlender() {
    __real_set_write_alpha_blender();
}

void Observer::setAlphaBlender() {
    __real_set_alpha_blender();
}

// The text goes through "%s" because it is already formatted. A format "100%%" arrives here as
// "100%", and using that as a format again would misread the percent sign.
void Observer::textprintfCentreEx(BITMAP* bitmap, const FONT* f, int x, int y, int colour, int background,
                                  const char* text) {
    __real_textprintf_centre_ex(bitmap, f, x, y, colour, background, "%s", text);
}

SAMPLE* Observer::loadSample(const char* filename) {
    return __real_load_sample(filename);
}

int Observer::playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop) {
    return __real_play_sample(sample, volume, pan, frequency, loop);
}

void Observer::destroySample(SAMPLE* sample) {
    __real_destroy_sample(sample);
}

}  // namespace seams

extern "C" {

// Every wrapper looks current up afresh, so a change of observer takes effect from the next call
// on.
int __wrap_rand() {
    return seams::current->rand();
}

void __wrap_srand(unsigned int seed) {
    seams::current->srand(seed);
}

void __wrap_rest(unsigned int time) {
    seams::current->rest(time);
}

// Must keep the same calling convention as the real method, since callers compiled against the
// class pass the object that way. --wrap redirects only undefined references, so a call from the
// object file that defines cargar does not come through here.
DATAFILE* CONVENCION_DE_METODO __wrap__ZN12ArchivoDatos6cargarEi(ArchivoDatos* archivo, int imagenes) {
    return seams::current->loadGameDatafile(archivo, imagenes);
}

void __wrap_unload_datafile(DATAFILE* datos) {
    seams::current->unloadDatafile(datos);
}

// The caller receives whatever the observer returns, so an override has to give back a bitmap that
// can later go to destroy_bitmap.
BITMAP* __wrap_create_bitmap(int width, int height) {
    return seams::current->createBitmap(width, height);
}

void __wrap_destroy_bitmap(BITMAP* bitmap) {
    seams::current->destroyBitmap(bitmap);
}

void __wrap_clear_bitmap(BITMAP* bitmap) {
    seams::current->clearBitmap(bitmap);
}

void __wrap_blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y, int width,
                 int height) {
    seams::current->blit(source, dest, source_x, source_y, dest_x, dest_y, width, height);
}

void __wrap_drawing_mode(int mode, BITMAP* pattern, int x_anchor, int y_anchor) {
    seams::current->drawingMode(mode, pattern, x_anchor, y_anchor);
}

int __wrap_makecol(int red, int green, int blue) {
    return seams::current->makecol(red, green, blue);
}

void __wrap_set_burn_blender(int r, int g, int b, int a) {
    seams::current->setBurnBlender(r, g, b, a);
}

void __wrap_set_write_alpha_blender() {
    seams::current->setWriteAlphaBlender();
}

void __wrap_set_alpha_blender() {
    seams::current->setAlphaBlender();
}

// Formatted into a buffer on the stack: a frame's call allocates nothing.
void __wrap_textprintf_centre_ex(BITMAP* bmp, const FONT* f, int x, int y, int color, int bg, const char* format, ...) {
    // vsnprintf cuts longer text to 255 characters and a terminating null.
    char text[256];
    va_list arguments;
    // Variable arguments cannot be handed on to the virtual method as they are, so they are
    // consumed here and the observer sees finished text.
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    seams::current->textprintfCentreEx(bmp, f, x, y, color, bg, text);
}

SAMPLE* __wrap_load_sample(const char* filename) {
    return seams::current->loadSample(filename);
}

int __wrap_play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop) {
    return seams::current->playSample(spl, vol, pan, freq, loop);
}

void __wrap_destroy_sample(SAMPLE* spl) {
    seams::current->destroySample(spl);
}

}  // extern "C"
