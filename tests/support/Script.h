#pragma once

#include "platform/script/LuaVm.h"

namespace Vesk::Testing {

/// A VM for one test, with the globals `native`, `check` (check.lua) and `step(frames)`. A failed check throws.
class Script {
public:
    Script();
    ~Script() { vm->Dispose(); }

    /// Gives the chunk's first result.
    Any Run(std::string_view code);
    void Set(const char* global, const Any& value) { vm->Globals()->Set(global, value); }

    const Ref<LuaVm> vm = New<LuaVm>();
};

} // namespace Vesk::Testing
