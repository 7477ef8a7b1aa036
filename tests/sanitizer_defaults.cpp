// Built into the test programs of the sanitizer build (./test --sanitize):
// the sanitizers' defaults live in the programs themselves, so they hold for
// ctest, for the test discovery at build time and for a test run by hand.

extern "C" {

// Leaks the tests cannot cause or mend: caches that the system's font and
// graphics libraries fill once per process and never free.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

}
