#include "allocation_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATION_COUNTER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOCATION_COUNTER_SANITIZED 1
#endif
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
#ifdef _WIN32
// MinGW's thread-local storage allocates on first use, inside malloc: the counted thread's id instead.
DWORD countedThread = 0;
bool counted() {
    return countedThread != 0 && countedThread == GetCurrentThreadId();
}
void countCurrentThread() {
    countedThread = GetCurrentThreadId();
}
#else
// Initial-exec storage needs no allocation on first use, which matters inside malloc.
__attribute__((tls_model("initial-exec"))) thread_local bool countedHere = false;
bool counted() {
    return countedHere;
}
void countCurrentThread() {
    countedHere = true;
}
#endif
long allocations = 0;  // written by the counted thread only
long frees = 0;

void note() {
    if (counted()) allocations++;
}

void noteFree() {
    if (counted()) frees++;
}
}  // namespace

#ifdef ALLOCATION_COUNTER_SANITIZED
// Declared here as in clang's <sanitizer/allocator_interface.h>, which GCC does not ship.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

// The sanitizer's allocator owns malloc and its kin, and reports each
// allocation, its own interceptors' included, to the hooks installed in it.
namespace {
void noteAllocation(const volatile void*, std::size_t) {
    note();
}

void noteDeallocation(const volatile void*) {
    noteFree();
}

void watchAllocations() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteDeallocation) != 0;
    if (!installed) std::abort();
}
}  // namespace
#else
// malloc, free and their kin, defined below, see every allocation from the start.
// On Windows the C library is a DLL: there the linker hands every call from the
// statically linked code (the program, the game library, the C++ runtime) to
// them instead (-Wl,--wrap), and they hand on to the DLL's.
#ifdef _WIN32
#define UNDERLYING(name) __real_##name
#define COUNTING(name) __wrap_##name
#else
#define UNDERLYING(name) __libc_##name
#define COUNTING(name) name
#endif

namespace {
void watchAllocations() {
}

// A block made, not a call that failed.
void* noted(void* block) {
    if (block) note();
    return block;
}
}  // namespace

extern "C" {
void* UNDERLYING(malloc)(std::size_t size);
void* UNDERLYING(calloc)(std::size_t count, std::size_t size);
void* UNDERLYING(realloc)(void* block, std::size_t size);
void UNDERLYING(free)(void* block);

void* COUNTING(malloc)(std::size_t size) {
    return noted(UNDERLYING(malloc)(size));
}

void* COUNTING(calloc)(std::size_t count, std::size_t size) {
    return noted(UNDERLYING(calloc)(count, size));
}

// A new block for the old one, which it frees; with no size, it only frees.
void* COUNTING(realloc)(void* block, std::size_t size) {
    void* moved = UNDERLYING(realloc)(block, size);
    if (block && (moved || size == 0)) noteFree();
    return noted(moved);
}

void COUNTING(free)(void* block) {
    if (block) noteFree();
    UNDERLYING(free)(block);
}

#ifndef _WIN32
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* memalign(std::size_t alignment, std::size_t size) {
    return noted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    *block = memalign(alignment, size);
    return *block || size == 0 ? 0 : ENOMEM;
}
#endif
}
#endif

namespace allocation_counter {
void countThisThread() {
    watchAllocations();
    countCurrentThread();
}

long count() {
    return allocations;
}

long held() {
    return allocations - frees;
}
}  // namespace allocation_counter
