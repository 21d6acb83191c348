#include "lua/ScriptHost.h"
#include "packer/TemporaryFolder.h"
#include "platform/device/Clock.h"
#include "platform/io/File.h"
#include "platform/object/Console.h"
#include "platform/object/LeakCheck.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"
#include "platform/script/LuaVm.h"
#include "platform/script/modules/LuaModules.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

using namespace Vesk;

namespace {

constexpr const char* Usage = R"(usage: vesk-lua FILE [ARGUMENT...]

Runs a Lua file headless, with every binding under `require "native"` and the global `host`, on an empty package and
persistent folder. It fails on a Lua error, also on one that the frame loop caught, unless the script has set the global
`errors_are_expected`.
)";

void AddNativeModules(LuaVm& vm) {
    static constexpr std::pair<const char*, LuaVm::ModuleOpener> modules[] = {
        {"pb", Lua::OpenPb},
        {"pb.io", Lua::OpenPbIo},
        {"pb.conv", Lua::OpenPbConv},
        {"pb.slice", Lua::OpenPbSlice},
        {"pb.buffer", Lua::OpenPbBuffer},
        {"rapidjson", Lua::OpenJson},
        {"ffi", Lua::OpenFfi},
        {"lpeg", Lua::OpenLpeg},
        {"socket.core", Lua::OpenSocketCore},
    };
    for (const auto& [name, open] : modules)
        vm.AddModule(name, open);
}

/// A script that guards its globals raises on reading one that it never set; that is no expectation, and the run
/// still fails for the error that the frame loop caught, not for the guard.
bool AreErrorsExpected(LuaVm& vm) {
    try {
        return !vm.Globals()->Get<Any>("errors_are_expected").IsNone();
    } catch (const LuaError&) {
        return false;
    }
}

void RunScript(std::span<char*> arguments) {
    const Ref<LuaVm> vm = New<LuaVm>();
    const ScopeExit shutDown([&] {
        FrameLoop::Quit();
        vm->Dispose();
    });

    AddNativeModules(*vm);
    const Ref<LuaTable> arg = vm->NewTable();
    for (size_t i = 0; i < arguments.size(); ++i)
        arg->Set(i, static_cast<const char*>(arguments[i]));
    vm->Globals()->Set("arg", arg);
    vm->Globals()->Set("host", TypeRef(&TypeOf<ScriptHost>()));

    static std::atomic<int> caughtErrors = 0;
    Console::AddListener([](const auto&, const auto&, LogType type) { caughtErrors += type == LogType::Exception; });
    vm->DoString(ReadTextFile(arguments[0]), '@' + std::string(arguments[0]));
    if (caughtErrors > 0 && !AreErrorsExpected(*vm))
        throw Error("the frame loop caught an error");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1] == std::string_view("--help")) {
        (argc < 2 ? std::cerr : std::cout) << Usage;
        return argc < 2 ? 2 : 0;
    }
    int status = 0;
    try {
        std::signal(SIGPIPE, SIG_IGN);
        const TemporaryFolder scratch;
        scratch.HostApplication();
        Clock::Freeze();
        RunScript({argv + 1, argv + argc});
    } catch (const std::exception& error) {
        std::cerr << "vesk-lua: " << error.what() << '\n';
        status = 1;
    }
    // What the script printed is its result, and one that never reached its file, on a full disk or a closed pipe,
    // is a run that did not do its work.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "vesk-lua: the standard output could not be written" << (errno ? ": " : "")
                  << (errno ? std::strerror(errno) : "") << '\n';
        status = 1;
    }
    CheckLeaksBeforeExit();
    return status;
}
