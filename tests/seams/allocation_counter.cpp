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

namespace {
// Initial-exec storage needs no allocation on first use, which matters inside malloc.
__attribute__((tls_model("initial-exec"))) thread_local bool counted = false;
long allocations = 0;  // written by the counted thread only

void note() {
    if (counted) allocations++;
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

// The sanitizer takes no malloc hook without a free hook.
void ignoreFree(const volatile void*) {
}

void watchAllocations() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, ignoreFree) != 0;
    if (!installed) std::abort();
}
}  // namespace
#else
// malloc and its kin, defined below, see every allocation from the start.
namespace {
void watchAllocations() {
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    note();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    note();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    *block = memalign(alignment, size);
    return *block || size == 0 ? 0 : ENOMEM;
}
}
#endif

namespace allocation_counter {
void countThisThread() {
    watchAllocations();
    counted = true;
}

long count() {
    return allocations;
}
}  // namespace allocation_counter
