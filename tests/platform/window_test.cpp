// The window as the leak checker of a sanitizer build sees it after it closes.

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define QUORVANE_CHECKS_LEAKS 1
#endif
#endif

#include "platform/window.h"

namespace platform {
namespace {

TEST(Window, AfterItClosesTheLeakCheckerFindsNothingOfTheGraphicsDrivers) {
#ifndef QUORVANE_CHECKS_LEAKS
    GTEST_SKIP() << "this build does not check for leaks";
#else
    Window::Open({"Quorvane", 270, 480, /*offscreen=*/true}).reset();
    // The drivers keep some allocations to the end of the process; had their library gone with
    // the window, the checker would report them as leaks of no known library.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
}  // namespace platform
