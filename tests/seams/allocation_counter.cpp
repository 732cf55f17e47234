#include "allocation_counter.h"

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
// Initial-exec storage needs no allocation on first use, which matters inside malloc.
__attribute__((tls_model("initial-exec"))) thread_local bool counted = false;
long allocations = 0;  // written by the counted thread only

void note() {
    if (counted) allocations++;
}
}  // namespace

namespace allocation_counter {
void countThisThread() {
    counted = true;
}

long count() {
    return allocations;
}
}  // namespace allocation_counter

extern "C" {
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
