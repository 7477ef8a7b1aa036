// Built into the test programs of the sanitizer build (./test --sanitize):
// the sanitizers' defaults live in the programs themselves, so they hold for
// ctest, for the test discovery at build time and for a test run by hand.
// No leak is suppressed: the whole suite runs clean under LeakSanitizer.

extern "C" {

// A report of undefined behaviour names where it happened.
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

}
