#include "platform/object/CodePatch.h"

// A build that loads no code patches.

namespace Vesk {

bool CodePatch::HasRedirected() {
    return false;
}

bool CodePatch::IsRedirected(const void*) {
    return false;
}

} // namespace Vesk
