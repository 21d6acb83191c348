local check = require "check"

local function protoc(arguments, input)
    local folder = require("native").Application.persistentDataPath
    require("pb.io").dump(folder .. "/input", input or "")
    local process = assert(io.popen(("cd %s && protoc %s test.proto < input"):format(folder, arguments)))
    local output = process:read("a")
    assert(process:close())
    return output
end

do -- pb agrees with protoc byte for byte.
    local pb = require "pb"
    require("pb.io").dump(require("native").Application.persistentDataPath .. "/test.proto", [[
        syntax = "proto3";
        package game;
        enum Job { NONE = 0; MAGE = 7; }
        message Hero {
            int64 id = 1; uint64 mask = 2; sint32 debt = 3; string name = 4; bytes blob = 5; Job job = 6;
            repeated int32 marks = 7; repeated Hero pets = 8; map<string, int32> bag = 9; Hero master = 10;
            float speed = 11; double x = 12; bool awake = 13; fixed32 colour = 14;
        }]])
    pb.load(protoc("-o /dev/stdout"))
    local expected = protoc("--encode=game.Hero", [[
        id: 9007199254740993 mask: 18446744073709551615 debt: -5 name: "勇者" blob: "\0\377" job: MAGE marks: [1, -1]
        pets { id: 2 } bag { key: "gold" value: 3 } speed: 1.5 x: 0.1 awake: true colour: 4294967295]])
    local hero = {id = 9007199254740993, mask = -1, debt = -5, name = "勇者", blob = "\0\255", job = "MAGE",
        marks = {1, -1}, pets = {{id = 2}}, bag = {gold = 3}, speed = 1.5, x = 0.1, awake = true, colour = 0xFFFFFFFF}
    check.equal(pb.encode("game.Hero", hero), expected)

    local decoded = pb.decode(".game.Hero", expected)
    check.equal({decoded.pets[1].id, decoded.pets[1].name, decoded.pets[1].marks, decoded.master}, {2, "", {}})
    decoded.pets = hero.pets
    check.equal(decoded, hero)
    check.equal({pb.enum("game.Job", "MAGE"), pb.enum("game.Job", 7), pb.enum("game.Job", 8)}, {7, "MAGE"})

    local loop = {}
    loop.master = loop
    check.fails("holds itself", pb.encode, "game.Hero", loop)
    check.fails("game.Hero.debt", pb.encode, "game.Hero", {debt = 1 << 40})
    check.fails("game.Hero.job", pb.encode, "game.Hero", {job = "KING"})
    check.fails("no valid game.Hero", pb.decode, "game.Hero", expected:sub(1, -2))
    check.fails("unknown message type", pb.decode, "game.Villain", "")
    check.fails("no valid", pb.load, "\255")
    -- What a reader would refuse, or take for something else, is refused when it is written.
    for _, case in ipairs {
        {"game.Hero.name is no valid UTF-8", {name = "\255"}},
        {"game.Hero.BagEntry.key is no valid UTF-8", {bag = {["\255"] = 1}}},
        {"game.Hero.job", {job = "MAGE\0"}},
    } do check.fails(case[1], pb.encode, "game.Hero", case[2]) end
    check.equal({pb.decode("game.Hero", pb.encode("game.Hero", {blob = "\255"})).blob, pb.enum("game.Job", "MAGE\0")}, {"\255"})

    -- Instances of the scripts' classes: a default comes through the class, and a class that raises on a field that
    -- its instance lacks, as a strict one does, once failed the whole message for the first field left unset.
    local Defaults = {__index = {name = "nobody", awake = true}}
    local Strict = {__index = function(_, key) error("Hero has no field " .. key) end}
    local master = setmetatable({id = 1}, Strict)
    check.equal(pb.encode("game.Hero", setmetatable({id = 2}, Defaults)),
        pb.encode("game.Hero", {id = 2, name = "nobody", awake = true}))
    check.equal(pb.encode("game.Hero", setmetatable({id = 2, master = master, pets = {master}}, Strict)),
        pb.encode("game.Hero", {id = 2, master = {id = 1}, pets = {{id = 1}}}))

    local conv, buffer = require "pb.conv", require("pb.buffer")()
    buffer:varint(3 << 3)
    buffer:varint(conv.encode_sint32(-300))
    buffer:varint(4 << 3 | 2)
    buffer:bytes("Ann")
    check.equal(buffer:result(), pb.encode("game.Hero", {debt = -300, name = "Ann"}))
    local slice = require("pb.slice")(buffer:result())
    check.equal({slice:varint(), conv.decode_sint32(slice:varint()), slice:varint(), slice:bytes()}, {24, -300, 34, "Ann"})
    check.fails("ends inside", slice.fixed32, slice)
end

do
    local json = require "rapidjson"
    local text = '{"a":[1,2.5,null,"\\n"],"b":{},"c":[],"d":9007199254740993,"e":false}'
    check.equal(json.decode(text).a, {1, 2.5, json.null, "\n"})
    check.equal(json.encode(json.decode(text)), text)
    check.equal(json.encode({[1] = "a", [3] = "c"}), '{"1":"a","3":"c"}')
    assert(select(2, json.decode("{")) and select(2, json.decode(("["):rep(100000))))
    local deepest = ("["):rep(201) .. ("]"):rep(201)
    check.equal({json.encode(json.decode(deepest)), select(2, json.decode("[" .. deepest .. "]"))}, {deepest, "The JSON text is nested too deeply"})
    local loop = {}
    loop[1] = loop
    check.fails("holds itself", json.encode, loop)
    check.fails("no form", json.encode, {print})
    check.fails("no form", json.encode, 0 / 0)
    check.fails("no form for Vector3", json.encode, {require("native").Vector3()})
    check.fails('two keys of a table both give the name "1"', json.encode, {[1] = "a", ["1"] = "b"})
end

do
    local ffi = require "ffi"
    ffi.cdef [[
        int abs(int); double ldexp(double x, int exponent); float fabsf(float);
        long long atoll(const char* text); char *strchr(const char *, int); int GetResKey(int index); void absent(void);
        int isdigit(unsigned char);
    ]]
    check.equal({ffi.C.abs(-3), ffi.C.ldexp(1.5, 2), ffi.C.fabsf(-0.5)}, {3, 6, 0.5})
    check.equal(ffi.C.atoll("-9007199254740993"), -9007199254740993)
    check.equal({ffi.string(ffi.C.strchr("key=value", 61)), ffi.C.strchr("key", 61)}, {"=value"})
    check.equal(ffi.load("deskey").GetResKey(0), ("v"):byte())
    check.fails("takes 1 arguments", ffi.C.abs)
    check.equal({ffi.C.abs(-2147483647), ffi.C.isdigit(255) == 0}, {2147483647, true})
    check.fails("4294967296, which lies outside -2147483648 to 2147483647", ffi.C.abs, 1 << 32)
    check.fails("256, which lies outside 0 to 255", ffi.C.isdigit, 256)
    check.fails("has no function", function() return ffi.C.absent end)
    check.fails("not been declared", function() return ffi.C.puts end)
    check.fails("cannot read", ffi.cdef, "int printf(const char*, ...);")
end

local lpeg = require "lpeg"
check.equal(lpeg.match(lpeg.C(lpeg.R("09") ^ 1), "42 heroes"), "42")
check.fails("loop body", function() return lpeg.P("") ^ 1 end)
assert(require("socket.core").udp()):close()
