/*
 * Gives a Lua VM its test globals and runs chunks in it; `check` is the first value that check.lua
 * returns.
 */
#include "support/Script.h"

#include "platform/io/File.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"

namespace Vesk::Testing {

Script::Script() {
    Set("native", Run("return require 'native'"));
    Set("check", vm->DoString(ReadTextFile(SourcePath("tests/support/check.lua")), "@check.lua").front());
    Set("step", Delegate<void(int)>([](int frames) { StepFrames(frames); }));
}

// A chunk without results gives an empty Any.
Any Script::Run(std::string_view code) {
    const std::vector<Any> results = vm->DoString(code, "=test");
    return results.empty() ? Any() : results.front();
}

} // namespace Vesk::Testing
