// Built into the test programs of the sanitizer build (./test --sanitize):
// the sanitizers' defaults live in the programs themselves, so they hold for
// ctest, for the test discovery at build time and for a test run by hand.
// No leak is suppressed: the whole suite runs clean under LeakSanitizer.

extern "C" {

// A report of undefined behaviour names where it happened.
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

// The thread-local blocks that glibc makes for libraries loaded at run time
// (Qt's print and platform plugins) are not followed: this compiler's
// sanitizer guesses the bounds of such a block from a header it expects in
// front of it, and a block that happens to start just past a page boundary
// has none there. Its leak check at exit then reads far outside the block
// and ends in a fatal error of its own, whether anything leaked or not (it
// depends on where the block falls, so on the build). Left unfollowed, the
// blocks can only make the check report more, never less.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

}
