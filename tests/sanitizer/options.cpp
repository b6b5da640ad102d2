// The sanitizers' options, built into every program of a sanitizer build: a
// finding ends the program that made it, with its report on standard error.
// What the system libraries leak is suppressed in lsan.supp, each entry with
// its reason.
extern "C" const char* __asan_default_options() {
    // The system libraries are built without frame pointers: only the slow
    // unwinder finds the caller of an allocation inside them, which the
    // suppressions need.
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
           "fast_unwind_on_malloc=0:malloc_context_size=40";
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" const char* __lsan_default_options() {
    return "suppressions=" PELLORIX_SOURCE_DIR "/tests/sanitizer/lsan.supp:print_suppressions=0";
}
