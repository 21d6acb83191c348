/*
 * Checks the bridge between Lua and C++: overloads, conversions, object identity, container views,
 * callbacks, error messages, and what happens while a state closes. Mostly a Script runs Lua text
 * that checks itself, and the C++ side then looks at holder counts, fields or the log for what a
 * script cannot see. Gadget::total is static, so the tests of finalizers set it to 0 first and use
 * it to carry a result out of a state that is already gone.
 */
#include "packer/TemporaryFolder.h"
#include "platform/Samples.h"
#include "platform/object/Format.h"
#include "platform/script/modules/LuaModules.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using Testing::Script;

TEST(Binding, ChoosesOverloadsAndPassesValuesExactly) {
    // Conversions must lose nothing. math.mininteger + 1 has no exact double, so it has to travel
    // as an integer; 4 / 2 is the float 2.0 in Lua and still counts as the integer 2; and "a\0b"
    // needs its length passed along, as a zero byte would end it otherwise. Pass is compared with
    // rawequal and math.type, so a 1 that came back as 1.0 would fail.
    Script().Run(R"lua(
        local Gadget = native.Gadget
        assert(Gadget == native.Samples.Gadget and native.NoSuchClass == nil)
        check.equal({Gadget.Pick(1), Gadget.Pick(1.0), Gadget.Pick(""), Gadget.Pick(nil)}, {"integer", "float", "text", "nil"})
        check.equal({Gadget.Pick({native.Vector3.up}), Gadget.Pick({}, false)}, {"list", "list!"})
        check.equal({Gadget.Echo(math.mininteger + 1), Gadget.Echo(4 / 2)}, {math.mininteger + 1, 2})
        check.equal(Gadget.Reverse("a\0b"), "b\0a")
        check.equal({Gadget.Divide(7, 2, 10)}, {true, 3, 13})
        check.equal(native.Turret.Mood.Angry, 4)

        for _, value in ipairs {false, 1, 1.5, "a", {}, print, Gadget, Gadget(), coroutine.create(print)} do
            assert(rawequal(Gadget.Pass(value), value) and math.type(Gadget.Pass(value) or 0) == math.type(value or 0))
        end
        local counted = {count = 1}
        Gadget.Count(counted)
        check.equal(counted.count, 2)

        local stack = native.TextStack()
        stack:Push("a")
        check.equal(stack.items[1], "a")
    )lua");
}

TEST(Binding, ObjectsKeepIdentityAndDynamicTypeWhileValuesAreCopied) {
    // A method called on the object follows its dynamic type, while the one taken from the class
    // Gadget stays with Gadget. rawequal skips metamethods and so proves that both ways to an
    // object give the very same Lua value. A position is a copy, and changing it leaves the
    // transform alone. A destroyed object is not nil to Lua, so scripts have to ask native.isnone.
    Script().Run(R"lua(
        local derived = native.Gadget.MakeDerived()
        check.equal({derived:Kind(), native.Gadget.Kind(derived), native.typeof(derived)}, {"gizmo", "gadget", native.Gizmo})

        local object = native.SceneObject("a")
        assert(rawequal(object.transform.sceneObject, object))
        local position = object.transform.position
        position.x = 1
        assert(object.transform.position == native.Vector3.zero and position ~= native.Vector2(1, 0))

        native.Gadget.total, derived._hidden = 3, 4
        check.equal(native.Gadget.total + derived._hidden, 7)

        native.EngineObject.DestroyImmediate(object)
        assert(object ~= nil and native.isnone(object) and object.name == "a")
    )lua");
}

TEST(Binding, ContainerFieldsAreLiveViews) {
    Script script;
    // `row` is taken before 50 rows are added, which may move the vector's storage, so a view must
    // find its element anew at each use. Assigning a grid to another gadget copies it: emptying
    // the copy makes its row fail and leaves the first grid intact.
    const auto gadget = script.Run(R"lua(
        local gadget = native.Gadget()
        gadget.grid = {{1, 2}, {3}}
        local row = gadget.grid[2]
        for i = 1, 50 do table.insert(gadget.grid, {i}) end
        table.insert(row, 4)
        while #gadget.grid > 2 do table.remove(gadget.grid) end
        gadget.grid[1][1] = 9
        check.fails("out of range", function() row[4] = 0 end)

        local other = native.Gadget()
        other.grid = gadget.grid
        row = other.grid[2]
        other.grid = {}
        check.fails("out of range", function() return row[1] end)
        return gadget
    )lua");
    // The 9 went in through a nested view and the 4 through the old `row`; both reached the C++
    // field.
    EXPECT_EQ(gadget.Get<Ref<Gadget>>()->grid, (std::vector<std::vector<int>>{{9, 2}, {3, 4}}));
}

TEST(Binding, FunctionsAndTablesServeAsCallbacks) {
    // The callback is set inside a coroutine that has ended and may be collected, so it must not
    // depend on that coroutine. RemoveListener has to recognise the same Lua function and takes
    // out one of its two entries, which leaves heard at 3. A table with a Hear method serves as a
    // listener: its bonus of 10 plus the word's five letters gives 15.
    Script().Run(R"lua(
        local gadget, heard = native.Gadget(), 0
        coroutine.wrap(function() gadget.callback = function(n) return n * 2 end end)()
        collectgarbage()
        check.equal({gadget:Fire(4), gadget.callback(5)}, {8, 10})

        local function listen(n) heard = heard + n end
        gadget.changed:AddListener(listen)
        gadget.changed:AddListener(listen)
        gadget.changed:RemoveListener(listen)
        gadget.changed(3)
        check.equal(heard, 3)

        local listener = {bonus = 10, Hear = function(self, word) return self.bonus + #word end}
        check.equal({native.Gadget.Tell(listener), native.Gadget.Tell(gadget)}, {15, 5})
        gadget.listener = listener
        assert(rawequal(gadget.listener, listener))
    )lua");
}

TEST(Binding, MisuseIsALuaError) {
    Script script;
    const auto gadget = New<Gadget>();
    script.Set("gadget", gadget);
    // Errors must name the expected and the given type, without calling a __tostring that itself
    // raises. Endless recursion through Fire has to end as a Lua error, and one that passes
    // several levels of Lua and C++ may carry its "test:line:" prefix just once, which gsub
    // counts. The finalizers at the end bring back a view and an object that were collected with
    // their tables; using the view then must raise an error.
    script.Run(R"lua(
        local Gadget = native.Gadget
        check.fails("Gadget.Echo takes (integer), not (string)", Gadget.Echo, "1")
        check.fails("not (number 1.5)", Gadget.Echo, 1.5)
        check.fails("not ()", gadget.Kind)
        check.fails("not (userdata)", gadget.Kind, io.stdout)
        check.fails("not (Vector3)", gadget.Kind, native.Vector3())
        check.fails("Listener is none", Gadget.Tell, nil)
        check.fails("no method 'Hear'", Gadget.Tell, {})
        check.fails("The method 'Hear' gave string where integer from -2147483648 to 2147483647 is expected", Gadget.Tell,
            {Hear = function() return "5" end})
        check.fails("thrown in C++", Gadget.Throw)
        check.fails("cannot be constructed", native.Turret)
        check.fails("has no field 'typo'", function() gadget.typo = 1 end)
        check.fails("read-only", function() native.Vector3.zero = native.Vector3.one end)
        check.fails("needs an instance", function() return Gadget.grid end)
        check.fails("integer expected, got string", function() gadget.grid = {{"a"}} end)

        -- The message names what was wrong without running the script's own metamethods.
        local raising = setmetatable({}, {__tostring = function() error("raised by __tostring") end})
        for _, case in ipairs {
            {"Gadget.Narrow takes (integer from 0 to 255), not (integer 256)", Gadget.Narrow, 256},
            {"integer from -2147483648 to 2147483647 expected, got integer 4294967296", function() gadget.grid = {{1 << 32}} end},
            {"Gadget._hidden takes integer from -2147483648 to 2147483647, not number 1E+100", function() gadget._hidden = 1e100 end},
            {"Gadget has no field named by table", function() gadget[raising] = 1 end},
            {"Gadget has no field named by nil", function() gadget[nil] = 1 end},
        } do check.fails(table.unpack(case)) end

        gadget.callback = function() end
        check.fails("A callback gave nil where integer from -2147483648 to 2147483647 is expected", gadget.Fire, gadget, 1)
        gadget.callback = function() error("raised in Lua") end
        check.fails("raised in Lua", gadget.Fire, gadget, 1)
        gadget.callback = function(n) return gadget:Fire(n) end
        check.fails("stack overflow", gadget.Fire, gadget, 1)
        local depth = 0
        gadget.callback = function(n)
            depth = depth + 1
            return depth < 5 and gadget:Fire(n) or error("deep")
        end
        local _, message = pcall(gadget.Fire, gadget, 1)
        check.equal(select(2, message:match("^[^\n]*"):gsub("test:%d+: ", "")), 1)

        local object = native.SceneObject()
        local transform = object.transform
        native.EngineObject.DestroyImmediate(object)
        check.fails("has been destroyed", function() return transform.position end)

        local revived
        setmetatable({Gadget().grid}, {__gc = function(dead) revived = dead[1] end})
        local revivedObject
        setmetatable({Gadget()}, {__gc = function(dead) revivedObject = dead[1] end})
        collectgarbage()
        check.fails("cannot be done", function() return #revived end)
        check.equal(tostring(revivedObject), tostring(Gadget()):match("^[%w.]+") .. " (collected)")
    )lua");
    // The two holders are the local Ref and the script's global.
    EXPECT_EQ(gadget->HolderCount(), 2) << "an error skipped a destructor";
}

TEST(Binding, AScriptMayDisposeItsOwnVm) {
    Script script;
    const auto gadget = New<Gadget>();
    script.Set("gadget", gadget);
    // Lets the script dispose the machine while Fire is still running on it.
    script.Set("dispose", Action(script.vm, &LuaVm::Dispose));
    const Any result = script.Run("gadget.callback = function() dispose() return 1 end; return gadget:Fire(0) + 1");

    // The call under way must finish despite the disposal: the callback gives 1, and the script
    // adds 1.
    EXPECT_EQ(result.Get<int>(), 2);
    // The script's global has let go, so the local is the last holder. The callback left in the
    // gadget now gives 0 instead of raising, while running new text throws.
    EXPECT_EQ(gadget->HolderCount(), 1);
    EXPECT_EQ(gadget->Fire(0), 0);
    EXPECT_THROW(script.Run(""), LuaError);
}

// The scripts' finalizers run while the state closes, and Lua frees what they make then without running its own
// finalizer: a native value handed to them kept its object alive for good.
TEST(Binding, FinalizersAtTheCloseAreHandedNoNativeValue) {
    // Three ways to come by a native value: reading a field, constructing an object, making a
    // plain value.
    for (const char* reach : {"gadget.listener", "native.Gadget()", "native.Vector3(1, 2, 3)"}) {
        const auto gadget = New<Gadget>();
        const auto listener = New<Gadget>();
        gadget->listener = listener;
        Gadget::total = 0;
        {
            Script script;
            script.Set("gadget", gadget);
            // The global `kept` holds the table until the state closes, so its finalizer runs then
            // and not in an earlier collection. Braces are doubled because the text goes through
            // Format.
            script.Run(Format(R"lua(
                local Gadget = native.Gadget
                kept = setmetatable({{}}, {{__gc = function()
                    local made, error = pcall(function() return {0} end)
                    Gadget.total = not made and tostring(error):find("closing") and 1 or 2
                end}})
            )lua",
                              reach));
        }
        // 1 means that the attempt failed with a message about closing, 2 that it went otherwise,
        // and 0 that the finalizer did not get that far.
        EXPECT_EQ(Gadget::total, 1) << reach;
        // The local and the gadget's field hold the listener; a third holder would be a value left
        // behind by the finalizer.
        EXPECT_EQ(listener->HolderCount(), 2) << reach;
    }
}

// A module's opener is native code. Its exception once reached the runtime unconverted: `require` failed with some
// value of the stack as its error, and a coroutine that it failed in was left neither dead nor resumable.
TEST(Binding, AModuleOpenerThatThrowsRaisesALuaError) {
    // Tries the opener under pcall and again inside a coroutine, since an error takes a different
    // way out of each. The outcome goes into a static field, because the second use below has no
    // state left to ask.
    const auto check = R"lua(
        local made, error = pcall(require, "thrower")
        local co = coroutine.create(function() return require "thrower" end)
        local resumed, inside = coroutine.resume(co)
        Gadget.total = not made and tostring(error):find(expected) and not resumed and tostring(inside):find(expected)
            and coroutine.status(co) == "dead" and 1 or 2
    )lua";
    Script script;
    script.vm->AddModule("thrower", [](lua_State*) -> int { throw ArgumentError("no module today"); });
    Gadget::total = 0;
    script.Run(Format("Gadget, expected = native.Gadget, 'no module today' {0}", check));
    EXPECT_EQ(Gadget::total, 1);

    // So with the built-in class modules, which hand no native value to the finalizers at the close.
    Gadget::total = 0;
    {
        Script closing;
        closing.vm->AddModule("thrower", Lua::OpenPbIo);
        // Gadget and expected are set while the state is open, so that the finalizer has them at
        // hand. The check itself runs when `closing` is destroyed at the end of the block.
        closing.Run(Format(
            "Gadget, expected = native.Gadget, 'closing' kept = setmetatable({{}}, {{__gc = function() {0} end}})",
            check));
    }
    EXPECT_EQ(Gadget::total, 1);
}

// The runtime gives an error in a finalizer as a warning, which once reached nobody: a script's finalizer failed
// without a word. Scripts may still turn the warnings off, as anywhere in Lua, but only with a message in one piece:
// pieces that joined to "@off" switched them off, and a warning in pieces that began with '@' was dropped.
TEST(Binding, AFinalizerThatRaisesIsLogged) {
    const Testing::LogCapture log;
    Script script;
    // Each full collection runs the finalizer of the table just dropped, so every error falls
    // between the warnings around it. "finalizer heard" comes after the pieces "@of" and "f" and
    // shows that they switched nothing off, while the whole "@off" silences the one that follows.
    script.Run(R"lua(
        setmetatable({}, {__gc = function() error("finalizer broke") end})
        collectgarbage()
        warn("a script's", " warning")
        warn("@of", "f")
        warn("@", "tagged warning")
        warn("@unknown control")
        setmetatable({}, {__gc = function() error("finalizer heard") end})
        collectgarbage()
        warn("@off")
        setmetatable({}, {__gc = function() error("finalizer unheard") end})
        collectgarbage()
        warn("@on")
    )lua");
    EXPECT_EQ(log.Count("finalizer broke"), 1);
    EXPECT_EQ(log.Count("a script's warning"), 1);
    EXPECT_EQ(log.Count("Lua warning: @off"), 1);
    EXPECT_EQ(log.Count("Lua warning: @tagged warning"), 1);
    // A control message in one piece that is not known is ignored, not logged.
    EXPECT_EQ(log.Count("unknown control"), 0);
    EXPECT_EQ(log.Count("finalizer heard"), 1);
    EXPECT_EQ(log.Count("finalizer unheard"), 0);
}

TEST(Binding, PrecompiledChunksAreRefused) {
    const Ref<LuaVm> vm = New<LuaVm>();
    // string.dump gives the binary form of a function. The same bytes are then offered as a
    // string, through a loader behind `require`, and to the syntax check.
    const std::string chunk = vm->DoString("return string.dump(function() return 1 end)").front().Get<std::string>();
    vm->AddLoader([&](const std::string&) { return std::optional(ToBytes(chunk)); });

    // Each refusal must name its chunk. The "=" in "=given" is Lua's mark for a name to be shown
    // as it stands, so the message says "given".
    for (const auto& [load, name] : std::initializer_list<std::pair<std::function<void()>, const char*>>{
             {[&] { vm->DoString(chunk, "=given"); }, "given"},
             {[&] { vm->DoString("require 'module.name'"); }, "module.name"},
             {[&] { LuaVm::CheckSyntax(chunk, "packed.lua"); }, "packed.lua"},
         }) {
        EXPECT_THAT(load, testing::ThrowsMessage<LuaError>(
                              testing::HasSubstr(Format("{0}: a precompiled chunk, where only script text", name))));
    }
    // The loader refers to `chunk`, which is destroyed before `vm`, so the machine is ended while
    // both still exist.
    vm->Dispose();
}

// Scripts load what they were sent or stored with the base library too, whatever mode they ask for; text loads as
// before, its environment included.
TEST(Binding, ScriptsLoadOnlyText) {
    // Declared before the script, so the folder outlives the state that opens files in it.
    const TemporaryFolder folder;
    const std::string file = folder.path() + "/chunk.luac";
    Script script;
    script.Set("file", file);
    // The chunk is refused for the modes "b" and "bt" as well, and when a reader function hands it
    // over. An explicit nil environment differs from an omitted one: the text loads, but reading a
    // global in it fails. The last file yields from inside dofile, which therefore has to let a
    // coroutine pause and go on through it.
    script.Run(R"lua(
        local chunk = string.dump(function() return 1 end)
        local out = assert(io.open(file, "wb"))
        out:write(chunk)
        out:close()
        local refusals = {
            {load(chunk)}, {load(chunk, "c", "b")}, {load(chunk, "c", "bt", {})},
            {load(function() local part = chunk; chunk = nil; return part end)},
            {loadfile(file)}, {loadfile(file, "b")}, {pcall(dofile, file)},
        }
        for index, refused in ipairs(refusals) do
            assert(not refused[1] and tostring(refused[2]):find("binary chunk"), index)
        end
        seen = 7
        assert(load("return seen")() == 7 and load("return seen", "c", "t", {seen = 8})() == 8)
        assert(select("#", load("return 1", "c", "t", nil)) == 1 and not pcall(load("return seen", "c", "t", nil)))
        local text = assert(io.open(file, "w"))
        text:write("return ...")
        text:close()
        assert(loadfile(file)(5) == 5 and dofile(file) == nil)
        text = assert(io.open(file, "w"))
        text:write("coroutine.yield(1) return 2")
        text:close()
        local reading = coroutine.wrap(function() return dofile(file) end)
        assert(reading() == 1 and reading() == 2)
    )lua");
}

} // namespace
} // namespace Vesk
