#include <gtest/gtest.h>

#include "engine/core/Log.h"

// Sanitizer defaults of every test program, whoever starts it (ctest, a debugger, by hand);
// ASAN_OPTIONS adds to them. intercept_tls_get_addr=0: the leak checker's record of dynamic TLS can
// hold a GL driver's block that the loader allocated itself; scanning it at exit crashed the
// checker, depending only on heap layout. Static and heap roots are still scanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" HF_SOURCE_DIR "/.ci/lsan.supp"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests expect errors through Log::Capture; anything else stays visible on stderr.
    return RUN_ALL_TESTS();
}
