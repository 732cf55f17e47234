// The sanitizers read these before main; an ASAN_OPTIONS, UBSAN_OPTIONS or
// LSAN_OPTIONS in the environment still overrides them one by one.
extern "C" {

const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:allocator_may_return_null=1";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options() {
    return "suppressions=" LEAK_SUPPRESSIONS ":print_suppressions=0";
}

}  // extern "C"
