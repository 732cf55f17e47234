// The sanitizers read these before main; an ASAN_OPTIONS, UBSAN_OPTIONS or
// LSAN_OPTIONS in the environment still overrides them one by one.
extern "C" {

// A failed allocation returns null, as the C library's does: the program's own
// answer to too little memory is what the tests check. The library is built
// without frame pointers, so only the slow unwinder reaches the library call
// under which an allocation was made, which the leak suppressions name. A
// module loaded and unloaded again on the way to a refused graphics mode leaves
// a stale record of a dynamic thread-local block, which the leak check crashes
// on at exit: such blocks are not tracked.
const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0:"
           "intercept_tls_get_addr=0";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options() {
    return "suppressions=" LEAK_SUPPRESSIONS ":print_suppressions=0";
}

}  // extern "C"
