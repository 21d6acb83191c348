#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define VESK_CHECKS_LEAKS 1
#endif
#endif

namespace Vesk {

/// Under the address sanitizer, checks for leaks now instead of at exit, and ends the process if it finds any. Call it
/// at the end of `main`, before the exit handlers: those of the graphics driver end its threads, and the checker's walk
/// over every thread then now and then crashes on one that is halfway gone. Elsewhere it does nothing.
inline void CheckLeaksBeforeExit() {
#ifdef VESK_CHECKS_LEAKS
    __lsan_do_leak_check();
#endif
}

} // namespace Vesk
